// AutoPlayer.h -- a simple automatic player: what it sees of a level, and the one move it makes next
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The player reads only what the screen shows a player (the orbels on the field, the two launcher
// orbels, the hidden objects, whether a text waits for a press) and answers with one move, so that a
// test of the level rules and a drive of the real program over its editor link can share it.
// Coordinates are playfield units: 1600 wide, y downward, the bottom at 1251, the launcher at y 116.
namespace autoplay
{
constexpr float kOrbelRadius = 42.4f;
constexpr float kLeftWall = 53.0f;
constexpr float kRightWall = 1600.0f - 53.0f;
constexpr float kBottom = 1251.0f;
// The launcher colour of a power-up drop (it links to nothing).
constexpr int32_t kDropColour = -2;
// How far off its aim a player reckons a drop may land (View::aimMargin).
constexpr float kAimMargin = 6.0f;
// An orbel picks a collectible up when it touches the collectible's sensor (radius 32).
constexpr float kPickupReach = 32.0f + kOrbelRadius;

struct Orbel
{
    float x = 0.0f;
    float y = 0.0f;
    // The colour index ("orbel_01" is 0); -1 for an orbel that never links (stone, drops).
    int32_t colour = -1;
    // A figure: the level wants it brought to the bottom.
    bool figure = false;
    // Pinned in place (the lock overlay): it does not give way when hit.
    bool locked = false;
};

// A hidden object that answers a goal, or a collectible: a press on it picks it.
struct Target
{
    float x = 0.0f;
    float y = 0.0f;
};

// One segment of a tile's outline, in playfield units.
struct Segment
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

struct View
{
    enum Kind : int32_t
    {
        kOther = 0,
        // "orbels" and "quest": the launcher.
        kPlayfield = 1,
        kHidden = 2,
    };
    Kind kind = kOther;
    // The level's clock in seconds.
    float time = 0.0f;
    // A speech or a cut-scene page waits for a press.
    bool waitsForPress = false;
    // The level's end has begun: nothing is played any more.
    bool ending = false;
    float launcherX = 800.0f;
    // How far the launcher goes each way (the endless level keeps it nearer the middle).
    float launcherMin = kLeftWall;
    float launcherMax = kRightWall;
    // The launcher stands only on whole multiples of this (a pointer on a screen's pixels); 0: anywhere.
    float launcherGrain = 0.0f;
    // How far off its aim a drop may land in the player's reckoning; 0: exactly. A spot then gains a
    // little of the worse of the two spots this far each side of it, so that of spots worth alike
    // (a match from anywhere along a shelf) the one whose neighbours match too is taken, not one
    // where the roll is about to go the other way.
    float aimMargin = 0.0f;
    // A drop that left the field as it found it (the orbel rolled out, or where the reckoning did
    // not foresee) is not made again from that spot on that field: the reckoning would repeat it.
    bool avoidFutileDrops = false;
    // Colours of the loaded and the next orbel: -1 for none, kDropColour for a drop.
    int32_t loaded = -1;
    int32_t next = -1;
    // The free orbels on the field (not the launcher's, not collecting, not dissolving).
    std::vector<Orbel> orbels;
    // The outlines of the tiles (planks, ramps, pegs, gears as they stand now).
    std::vector<Segment> segments;
    std::vector<Target> targets;
    // Collectibles on the playfield that an orbel picks up by touching them.
    std::vector<Target> pickups;
};

// The field is still when no orbel moved more than a unit since the last look, which this look
// then replaces.
inline bool IsFieldStill(const View& view, std::vector<Orbel>& lastLook)
{
    bool still = view.orbels.size() == lastLook.size();
    for (size_t i = 0; still && i < view.orbels.size(); ++i)
        still = std::fabs(view.orbels[i].x - lastLook[i].x) < 1.0f && std::fabs(view.orbels[i].y - lastLook[i].y) < 1.0f;
    lastLook = view.orbels;
    return still;
}

struct Action
{
    enum Kind : int32_t
    {
        kWait = 0,
        // A left press anywhere (dialogue, cut-scene page).
        kPress = 1,
        // The pointer moves to x (the launcher follows it).
        kMove = 2,
        // A left press with the launcher where it is.
        kDrop = 3,
        // A right press: the two launcher orbels change places.
        kSwap = 4,
        // The pointer moves to (x, y) and presses there.
        kClick = 5,
    };
    Kind kind = kWait;
    float x = 0.0f;
    float y = 0.0f;
};

// One player per level played. It aims each orbel by rolling it, alone, down the field as it stands
// (the other orbels and the tile outlines held still), and keeps its own pace: it drops when the
// field has come to rest, swaps at most once per drop, presses texts and picks what it sees.
class cAutoPlayer
{
  public:
    // Seconds between two drops at least, and at most while the field still moves.
    static constexpr float kDropPause = 0.6f;
    static constexpr float kSettlePause = 1.5f;
    static constexpr float kClickPause = 0.3f;
    static constexpr float kPressPause = 0.25f;

    // dropPause: the seconds between two drops at least (a person's pace is slower than its own).
    explicit cAutoPlayer(float dropPause = kDropPause) : mDropPause(std::max(dropPause, kDropPause)) {}

    Action Next(const View& view)
    {
        const bool still = IsStill(view);
        if (view.waitsForPress)
            return Paced(view, mLastPress, kPressPause, {Action::kPress, 0.0f, 0.0f});
        if (view.ending)
            return {};
        if (view.kind == View::kHidden && !view.targets.empty())
            return Paced(view, mLastPress, kClickPause,
                         {Action::kClick, view.targets[0].x, view.targets[0].y});
        const float since = view.time - mLastDrop;
        if (view.kind != View::kPlayfield || view.loaded == -1 || since < mDropPause ||
            (!still && since < kSettlePause))
            return {};
        if (!mAim.valid || mAim.colour != view.loaded)
        {
            if (view.avoidFutileDrops)
                NoteFutileDrop(view);
            mAim = Aim(view, view.loaded, mFutile);
            if (view.next != -1 && view.next != view.loaded && !mSwapped)
            {
                const Choice next = Aim(view, view.next, mFutile);
                if (next.score > mAim.score + kSwapMargin)
                {
                    mSwapped = true;
                    mAim = next;
                    return {Action::kSwap, 0.0f, 0.0f};
                }
            }
        }
        if (std::fabs(view.launcherX - mAim.x) > 0.5f)
            return {Action::kMove, mAim.x, 0.0f};
        mSwapped = false;
        mAim.valid = false;
        mLastDrop = view.time;
        mDrops.push_back({{view.orbels, view.pickups.size()}, {mAim.colour, mAim.x}});
        if (mDrops.size() > kDropsRecalled)
            mDrops.erase(mDrops.begin());
        return {Action::kDrop, mAim.x, 0.0f};
    }

    // How an orbel dropped from x ends its roll.
    struct Roll
    {
        float x = 0.0f, y = 0.0f;
        // It fell out at the bottom.
        bool lost = false;
        // Orbels of its colour it touched at its rest, and the size of the largest group it touched
        // at once on the way (itself not counted).
        int32_t touchingAtRest = 0;
        int32_t largestGroup = 0;
        // Figures above the group it matches, or above the orbels it rests against.
        int32_t freedFigures = 0;
        // Collectibles it touched on its way.
        int32_t pickups = 0;
    };

    // What the rolls of one look share: the same-colour groups and a grid of the bodies near each
    // cell, so that a roll tests only what it can touch.
    struct Field
    {
        static constexpr float kCell = 64.0f;
        static constexpr int32_t kColumns = 26;
        static constexpr int32_t kRows = 28;
        static constexpr float kTop = -300.0f;
        std::vector<int32_t> groups;
        std::vector<int32_t> sizes;
        std::vector<std::vector<int32_t>> orbels = std::vector<std::vector<int32_t>>(kColumns * kRows);
        std::vector<std::vector<int32_t>> segments = std::vector<std::vector<int32_t>>(kColumns * kRows);

        explicit Field(const View& view) : groups(Groups(view)), sizes(view.orbels.size() + 1, 0)
        {
            for (int32_t g : groups)
                if (g >= 0)
                    ++sizes[size_t(g)];
            const float reach = 2.0f * kOrbelRadius;
            for (size_t i = 0; i < view.orbels.size(); ++i)
            {
                const Orbel& o = view.orbels[i];
                File(orbels, int32_t(i), o.x - reach, o.y - reach, o.x + reach, o.y + reach);
            }
            for (size_t i = 0; i < view.segments.size(); ++i)
            {
                const Segment& g = view.segments[i];
                File(segments, int32_t(i), std::min(g.x1, g.x2) - kOrbelRadius,
                     std::min(g.y1, g.y2) - kOrbelRadius, std::max(g.x1, g.x2) + kOrbelRadius,
                     std::max(g.y1, g.y2) + kOrbelRadius);
            }
        }
        // The cell of a point, -1 outside the grid.
        static int32_t CellOf(float x, float y)
        {
            const int32_t cx = int32_t(std::floor(x / kCell)), cy = int32_t(std::floor((y - kTop) / kCell));
            return cx < 0 || cy < 0 || cx >= kColumns || cy >= kRows ? -1 : cy * kColumns + cx;
        }

      private:
        static void File(std::vector<std::vector<int32_t>>& cells, int32_t index, float x0, float y0,
                         float x1, float y1)
        {
            const int32_t cx0 = std::max(0, int32_t(std::floor(x0 / kCell)));
            const int32_t cx1 = std::min(kColumns - 1, int32_t(std::floor(x1 / kCell)));
            const int32_t cy0 = std::max(0, int32_t(std::floor((y0 - kTop) / kCell)));
            const int32_t cy1 = std::min(kRows - 1, int32_t(std::floor((y1 - kTop) / kCell)));
            for (int32_t cy = cy0; cy <= cy1; ++cy)
                for (int32_t cx = cx0; cx <= cx1; ++cx)
                    cells[size_t(cy * kColumns + cx)].push_back(index);
        }
    };

    // Rolls an orbel of the colour from the launcher at x: gravity 3000 units/s^2 in steps of 5 ms,
    // contacts with the still orbels and the outlines, for at most 4 s.
    static Roll RollFrom(const View& view, int32_t colour, float x)
    {
        return RollIn(view, Field(view), colour, x);
    }

    static Roll RollIn(const View& view, const Field& field, int32_t colour, float x)
    {
        // The game's materials: restitution 1 - (1 - a)(1 - b) and friction a b of the orbel (0.35,
        // 0.12) with a tile (0.1, 0.5) or a pinned orbel; a free orbel gives way, so less bounce.
        constexpr float dt = 0.005f, gravity = 3000.0f, damping = 0.3f;
        constexpr float tileBounce = 0.415f, tileGrip = 0.06f, orbelBounce = 0.3f, lockedBounce = 0.5775f,
                        orbelGrip = 0.0144f;
        const float r = kOrbelRadius;
        float px = x, py = 116.0f, vx = 0.0f, vy = 0.0f, restTime = 0.0f;
        Roll roll;
        // Out of the overlap; the approach reflected by the bounce, the slide slowed by the grip.
        auto push = [&](float nx, float ny, float depth, float bounce, float grip)
        {
            px += nx * depth;
            py += ny * depth;
            const float vn = vx * nx + vy * ny;
            if (vn >= 0.0f)
                return;
            float tx = vx - vn * nx, ty = vy - vn * ny;
            const float slide = std::hypot(tx, ty), j = -(1.0f + bounce) * vn;
            const float keep = slide > 0.0f ? std::max(0.0f, slide - grip * j) / slide : 0.0f;
            tx *= keep;
            ty *= keep;
            vx = tx - bounce * vn * nx;
            vy = ty - bounce * vn * ny;
        };
        std::vector<int32_t> touched;
        std::vector<bool> picked(view.pickups.size(), false);
        for (int32_t step = 0; step < 800; ++step)
        {
            vy += gravity * dt;
            vx -= vx * damping * dt;
            vy -= vy * damping * dt;
            px += vx * dt;
            py += vy * dt;
            if (px < r)
            {
                px = r;
                vx = std::fabs(vx) * tileBounce;
            }
            if (px > 1600.0f - r)
            {
                px = 1600.0f - r;
                vx = -std::fabs(vx) * tileBounce;
            }
            touched.clear();
            const int32_t cell = Field::CellOf(px, py);
            if (cell >= 0)
            {
                for (int32_t i : field.orbels[size_t(cell)])
                {
                    const Orbel& o = view.orbels[size_t(i)];
                    const float dx = px - o.x, dy = py - o.y, d = std::hypot(dx, dy);
                    if (d >= 2.0f * r || d == 0.0f)
                        continue;
                    push(dx / d, dy / d, 2.0f * r - d, o.locked ? lockedBounce : orbelBounce, orbelGrip);
                    if (colour >= 0 && o.colour == colour)
                        touched.push_back(field.groups[size_t(i)]);
                }
                for (int32_t i : field.segments[size_t(cell)])
                {
                    float qx = 0.0f, qy = 0.0f;
                    Closest(view.segments[size_t(i)], px, py, qx, qy);
                    const float dx = px - qx, dy = py - qy, d = std::hypot(dx, dy);
                    if (d < r && d != 0.0f)
                        push(dx / d, dy / d, r - d, tileBounce, tileGrip);
                }
            }
            for (size_t i = 0; i < view.pickups.size(); ++i)
                if (!picked[i] && std::hypot(px - view.pickups[i].x, py - view.pickups[i].y) < kPickupReach)
                {
                    picked[i] = true;
                    ++roll.pickups;
                }
            // Every group it touches links to it; their sizes add up.
            std::sort(touched.begin(), touched.end());
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            int32_t group = 0;
            for (int32_t g : touched)
                group += field.sizes[size_t(g)];
            if (group > roll.largestGroup)
            {
                roll.largestGroup = group;
                roll.freedFigures = FiguresAbove(view, field.groups, touched);
            }
            if (group >= 2)
                break;
            if (py > kBottom)
            {
                roll.lost = true;
                break;
            }
            restTime = std::hypot(vx, vy) < 30.0f ? restTime + dt : 0.0f;
            if (restTime > 0.15f)
                break;
        }
        roll.x = px;
        roll.y = py;
        roll.touchingAtRest = int32_t(touched.size());
        if (roll.largestGroup < 2)
            roll.freedFigures = FiguresAbove(view, field.groups, touched);
        return roll;
    }

    // The score of dropping the colour at x: a match above all (larger ones, and ones that free
    // figures, better), then a pair that a later drop completes, then nearness to its own colour; an
    // orbel lost at the bottom is worth least.
    static float Score(const View& view, const Field& field, int32_t colour, float x)
    {
        const Roll roll = RollIn(view, field, colour, x);
        const float picks = 500.0f * float(roll.pickups);
        if (colour == kDropColour)
            return picks + (roll.lost ? -1.0f : Crowd(view, roll.x, roll.y));
        float nearest = 2000.0f;
        for (const Orbel& o : view.orbels)
            if (o.colour == colour && colour >= 0)
                nearest = std::min(nearest, std::hypot(o.x - roll.x, o.y - roll.y));
        // While figures wait, what frees them counts most: a match elsewhere spends a drop.
        const bool figures =
            std::any_of(view.orbels.begin(), view.orbels.end(), [](const Orbel& o) { return o.figure; });
        float score = picks - 0.01f * nearest;
        if (roll.largestGroup >= 2)
            score += (figures && roll.freedFigures == 0 ? 300.0f : 1000.0f) +
                     50.0f * float(roll.largestGroup) + 600.0f * float(roll.freedFigures);
        else if (roll.touchingAtRest >= 1)
            score += 200.0f + 400.0f * float(roll.freedFigures);
        if (roll.lost)
            score -= 50.0f;
        return score;
    }

  private:
    // Orbels link only while they touch: resting neighbours lie 84.8 apart.
    static constexpr float kTouch = 2.0f * kOrbelRadius + 0.5f;
    static constexpr float kSwapMargin = 100.0f;
    static constexpr float kStep = 12.0f;
    // Small beside the gaps between kinds of outcome (50 and more), larger than the spread of
    // nearness within one.
    static constexpr float kMarginWeight = 0.05f;

    struct Choice
    {
        bool valid = false;
        int32_t colour = -1;
        float x = 800.0f;
        float score = -1.0e9f;
    };
    struct Drop
    {
        int32_t colour = -1;
        float x = 0.0f;
    };
    // Within this of a futile drop's spot, a drop of its colour counts as the same one.
    static constexpr float kFutileReach = 2.0f * kStep;
    // Below every outcome a spot can have: a futile spot is taken only when all are.
    static constexpr float kFutilePenalty = 10000.0f;

    static Choice Aim(const View& view, int32_t colour, const std::vector<Drop>& futile = {})
    {
        const Field field(view);
        Choice best;
        best.valid = true;
        best.colour = colour;
        for (float step = view.launcherMin; step <= view.launcherMax; step += kStep)
        {
            // Each spot is judged where the launcher can stand nearest to it.
            const float x = OnGrain(view, step);
            float s = Score(view, field, colour, x);
            if (view.aimMargin > 0.0f)
                s += kMarginWeight * Worst(view, field, colour, x - view.aimMargin, x + view.aimMargin);
            for (const Drop& drop : futile)
                if (drop.colour == colour && std::fabs(drop.x - x) <= kFutileReach)
                    s -= kFutilePenalty;
            // Ties go to the spot nearest the middle.
            if (s > best.score || (s == best.score && std::fabs(x - 800.0f) < std::fabs(best.x - 800.0f)))
            {
                best.x = x;
                best.score = s;
            }
        }
        return best;
    }

    static float Worst(const View& view, const Field& field, int32_t colour, float left, float right)
    {
        auto at = [&](float x) { return OnGrain(view, std::clamp(x, view.launcherMin, view.launcherMax)); };
        return std::min(Score(view, field, colour, at(left)), Score(view, field, colour, at(right)));
    }

    static float OnGrain(const View& view, float x)
    {
        if (view.launcherGrain <= 0.0f)
            return x;
        const float g = view.launcherGrain;
        float at = std::round(x / g) * g;
        if (at < view.launcherMin)
            at += g;
        if (at > view.launcherMax)
            at -= g;
        return at;
    }

    static void Closest(const Segment& s, float px, float py, float& qx, float& qy)
    {
        const float ex = s.x2 - s.x1, ey = s.y2 - s.y1, length = ex * ex + ey * ey;
        float t = length > 0.0f ? ((px - s.x1) * ex + (py - s.y1) * ey) / length : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        qx = s.x1 + t * ex;
        qy = s.y1 + t * ey;
    }

    // The same-colour group of each orbel (touching orbels of one colour), -1 for orbels that never
    // link.
    static std::vector<int32_t> Groups(const View& view)
    {
        const size_t n = view.orbels.size();
        std::vector<int32_t> group(n, -1);
        int32_t next = 0;
        for (size_t first = 0; first < n; ++first)
        {
            if (group[first] != -1 || view.orbels[first].colour < 0)
                continue;
            std::vector<size_t> open{first};
            group[first] = next;
            while (!open.empty())
            {
                const Orbel& o = view.orbels[open.back()];
                open.pop_back();
                for (size_t j = 0; j < n; ++j)
                {
                    const Orbel& m = view.orbels[j];
                    if (group[j] == -1 && m.colour == o.colour && std::hypot(m.x - o.x, m.y - o.y) < kTouch)
                    {
                        group[j] = next;
                        open.push_back(j);
                    }
                }
            }
            ++next;
        }
        return group;
    }

    // Figures resting above the orbels of the groups.
    static int32_t FiguresAbove(const View& view, const std::vector<int32_t>& groups,
                                const std::vector<int32_t>& going)
    {
        int32_t n = 0;
        for (const Orbel& f : view.orbels)
        {
            if (!f.figure)
                continue;
            for (size_t i = 0; i < view.orbels.size(); ++i)
                if (std::find(going.begin(), going.end(), groups[i]) != going.end() &&
                    view.orbels[i].y > f.y && std::fabs(view.orbels[i].x - f.x) < 3.0f * kOrbelRadius)
                {
                    ++n;
                    break;
                }
        }
        return n;
    }

    // A drop acts where it lands: the orbels within reach of it.
    static float Crowd(const View& view, float x, float y)
    {
        float n = 0.0f;
        for (const Orbel& o : view.orbels)
            n += std::hypot(o.x - x, o.y - y) < 250.0f ? 1.0f : 0.0f;
        return n;
    }

    bool IsStill(const View& view) { return IsFieldStill(view, mLastLook); }

    // The same orbels, each of its colour within a few units of where it was (a hit can nudge them).
    static bool SameField(const std::vector<Orbel>& a, const std::vector<Orbel>& b)
    {
        if (a.size() != b.size())
            return false;
        std::vector<bool> used(b.size(), false);
        for (const Orbel& o : a)
        {
            size_t j = 0;
            while (j < b.size() && (used[j] || b[j].colour != o.colour || std::fabs(b[j].x - o.x) > 4.0f ||
                                    std::fabs(b[j].y - o.y) > 4.0f))
                ++j;
            if (j == b.size())
                return false;
            used[j] = true;
        }
        return true;
    }

    // Before an aim: a recent drop was futile when the field is as it found it, the last drop alone
    // or a few that went round and came back to it (the reckoning misjudged each the same way, so
    // the round would repeat for ever). The futile spots hold for one field; a field that changed
    // clears them.
    void NoteFutileDrop(const View& view)
    {
        if (!mFutile.empty() && !Shows(view, mFutileField))
            mFutile.clear();
        for (const Made& made : mDrops)
        {
            if (!Shows(view, made.field))
                continue;
            if (mFutile.empty())
                mFutileField = {view.orbels, view.pickups.size()};
            const bool known = std::any_of(mFutile.begin(), mFutile.end(), [&](const Drop& d) {
                return d.colour == made.drop.colour && d.x == made.drop.x;
            });
            if (!known)
                mFutile.push_back(made.drop);
        }
    }

    Action Paced(const View& view, float& last, float pause, Action action)
    {
        if (view.time - last < pause)
            return {};
        last = view.time;
        return action;
    }

    Choice mAim;
    std::vector<Orbel> mLastLook;
    // A field as the futile-drop rule compares it: its orbels and how many collectibles are left (a
    // drop that took one changed the field).
    struct Seen
    {
        std::vector<Orbel> orbels;
        size_t pickups = 0;
    };
    static bool Shows(const View& view, const Seen& field)
    {
        return view.pickups.size() == field.pickups && SameField(view.orbels, field.orbels);
    }
    // The last drops made, each with the field it was made on.
    struct Made
    {
        Seen field;
        Drop drop;
    };
    static constexpr size_t kDropsRecalled = 8;
    std::vector<Made> mDrops;
    std::vector<Drop> mFutile;
    Seen mFutileField;
    float mDropPause = kDropPause;
    float mLastDrop = -1.0e9f;
    float mLastPress = -1.0e9f;
    bool mSwapped = false;
};
} // namespace autoplay
