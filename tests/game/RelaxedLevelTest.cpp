// RelaxedLevelTest.cpp -- the relaxed level on our data set: its field holds what falls in, it waits for
// the player, and the automatic player clears it
#include "AutoPlayLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "game/cProfile.h"
#include "kernel/cRandom.h"
#include "scene/cpLine.h"

namespace
{
// The two layout halves the relaxed level draws for a tick count (its layout generator's seed).
struct Halves
{
    int32_t a = 0;
    int32_t b = 0;
};

Halves HalvesOf(uint32_t ticks)
{
    cRandom random(ticks);
    Halves h;
    h.a = std::min(1 + int32_t(random.Float(1.0f) * 40.0f), 40);
    h.b = 1 + int32_t(random.Float(1.0f) * 40.0f);
    return h;
}

// The first tick count from 1000 on whose draw gives the first half a and, with withB, a second half
// (a second-half draw of 20 or less); without, a draw above 20.
uint32_t TicksFor(int32_t a, bool withB)
{
    for (uint32_t t = 1000;; ++t)
    {
        const Halves h = HalvesOf(t);
        if (h.a == a && (h.b <= 20) == withB)
            return t;
    }
}

// The first tick count from 1000 on whose draw gives the second half b.
uint32_t TicksForB(int32_t b)
{
    for (uint32_t t = 1000;; ++t)
        if (HalvesOf(t).b == b)
            return t;
}

// A tile's outline as the level placed it.
struct Outline
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

class RelaxedLevelTest : public autoplaytest::AutoPlayTest
{
  protected:
    void SetUp() override
    {
        autoplaytest::AutoPlayTest::SetUp();
        mProfile = std::make_unique<cProfile>();
        profile = mProfile.get();
    }
    void TearDown() override
    {
        profile = nullptr;
        autoplaytest::AutoPlayTest::TearDown();
        mProfile.reset();
    }
    // ZenCounter 10 or more lets the level add its second half.
    void SetZen(float value)
    {
        if (!mProfile->FindProperty("ZenCounter"))
            mProfile->RegisterProperty(-1, 0.0f, 0, "ZenCounter");
        mProfile->SetProperty("ZenCounter", value);
    }
    // Loads the level for ticks and lets it run untouched for seconds; the free orbels left, or -1 when
    // the level began its end.
    int32_t Untouched(uint32_t ticks, float seconds)
    {
        leveltest::gTicks = ticks;
        links = playtest::RecordingLinks();
        links.profile = profile;
        level->SetPlayLinks(&links);
        level->Load("level_d_01", false);
        level->StartScene();
        for (int32_t f = 0; f < int32_t(seconds * 60.0f); ++f)
        {
            Frame();
            if (level->IsEnding() || level->IsPausedOrOver())
                return -1;
        }
        return int32_t(autoplaytest::ViewOf(*level).orbels.size());
    }

    // The outlines of the level's tiles.
    std::vector<Outline> Tiles(uint32_t ticks)
    {
        leveltest::gTicks = ticks;
        links.profile = profile;
        level->SetPlayLinks(&links);
        level->Load("level_d_01", false);
        level->StartScene();
        Frame();
        std::vector<Outline> tiles;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (const ceTile* tile = dynamic_cast<const ceTile*>(level->GetChild(i)))
            {
                Outline o;
                for (int32_t k = 0; k < tile->GetSegmentCount(); ++k)
                    for (const cVector3& p :
                         {tile->GetSegment(k)->GetPosition(), tile->GetSegment(k)->GetEndPoint()})
                    {
                        o.left = std::min(o.left, p.x), o.right = std::max(o.right, p.x);
                        o.top = std::min(o.top, p.y), o.bottom = std::max(o.bottom, p.y);
                    }
                tiles.push_back(o);
            }
        return tiles;
    }

    std::unique_ptr<cProfile> mProfile;
};

struct Draw
{
    int32_t a;
    bool withB;
    // The profile's zen counter: below 10 the level never adds an upper half and plays four colours.
    float zen;
};

void PrintTo(const Draw& d, std::ostream* os)
{
    *os << "level_a_" << d.a << (d.withB ? " with a second half" : " alone") << ", zen " << d.zen;
}

std::string NameOf(const Draw& d, uint32_t ticks)
{
    return "level_a_" + std::to_string(d.a) +
           (d.withB ? " with level_b_" + std::to_string(HalvesOf(ticks).b) : std::string(" alone")) +
           " (zen " + std::to_string(int32_t(d.zen)) + ")";
}

// Every first half alone (at zen 0 and 10) and with the second half its draw brings, by hand
// (TIDEWYN_RELAXED_ALL=1, or TIDEWYN_RELAXED_ONLY=n for one first half); a spread of them in CI.
std::vector<Draw> Draws()
{
    const auto three = [](int32_t a) {
        return std::vector<Draw>{{a, false, 0.0f}, {a, false, 10.0f}, {a, true, 10.0f}};
    };
    if (const char* only = std::getenv("TIDEWYN_RELAXED_ONLY"))
        return three(std::atoi(only));
    std::vector<Draw> draws;
    if (std::getenv("TIDEWYN_RELAXED_ALL"))
    {
        for (int32_t a = 1; a <= 40; ++a)
            for (const Draw& d : three(a))
                draws.push_back(d);
        return draws;
    }
    return {{2, false, 0.0f},  {12, false, 0.0f}, {22, false, 0.0f}, {7, false, 10.0f},
            {39, false, 10.0f}, {24, true, 10.0f}, {29, true, 10.0f}, {33, true, 10.0f}};
}
} // namespace

// Every half's tiles lie whole on the playfield, clear of the HUD's lower corners; every upper half
// lies above the lower halves, and a drop straight down onto any pocket of a lower half passes every
// upper half's tiles, so that any two combine and nothing a lower half holds is hidden from the launcher.
TEST_F(RelaxedLevelTest, EveryHalfLiesOnThePlayfieldAndNoUpperOneHidesALowerOnesPockets)
{
    const auto onField = [](const Outline& o) {
        const bool underHud = o.bottom > 1080.0f && (o.left < 260.0f || o.right > 950.0f);
        return o.left >= 0.0f && o.top >= 0.0f && o.right <= 1600.0f && o.bottom <= 1200.0f && !underHud;
    };
    // A pocket lies between two pegs side by side, an orbel's width apart.
    const auto pockets = [](const std::vector<Outline>& tiles) {
        std::vector<float> xs;
        for (const Outline& p : tiles)
            for (const Outline& q : tiles)
                if (std::fabs(p.top - q.top) < 1.0f && q.left - p.left > 80.0f && q.left - p.left < 90.0f)
                    xs.push_back((p.left + p.right + q.left + q.right) * 0.25f);
        return xs;
    };
    SetZen(0.0f);
    std::vector<Outline> lowers;
    std::vector<float> lowerPockets;
    for (int32_t a = 1; a <= 40; ++a)
    {
        const std::vector<Outline> tiles = Tiles(TicksFor(a, false));
        EXPECT_GE(pockets(tiles).size(), 4u) << "level_a_" << a;
        for (const Outline& o : tiles)
            EXPECT_TRUE(onField(o)) << "level_a_" << a << " tile at " << o.left << "," << o.top;
        lowers.insert(lowers.end(), tiles.begin(), tiles.end());
        const std::vector<float> xs = pockets(tiles);
        lowerPockets.insert(lowerPockets.end(), xs.begin(), xs.end());
    }
    for (int32_t b = 1; b <= 20; ++b)
    {
        SetZen(0.0f);
        const std::vector<Outline> lower = Tiles(TicksForB(b));
        SetZen(10.0f);
        std::vector<Outline> upper = Tiles(TicksForB(b));
        // The upper half's tiles are those the lower half alone does not place.
        std::erase_if(upper, [&](const Outline& o) {
            return std::any_of(lower.begin(), lower.end(), [&](const Outline& l) {
                return l.left == o.left && l.top == o.top && l.right == o.right && l.bottom == o.bottom;
            });
        });
        EXPECT_FALSE(upper.empty()) << "level_b_" << b;
        for (const Outline& o : upper)
        {
            EXPECT_TRUE(onField(o)) << "level_b_" << b << " tile at " << o.left << "," << o.top;
            for (const Outline& l : lowers)
                EXPECT_LT(o.bottom, l.top) << "level_b_" << b;
            for (float x : lowerPockets)
                EXPECT_TRUE(x + autoplay::kOrbelRadius < o.left || o.right < x - autoplay::kOrbelRadius)
                    << "level_b_" << b << " tile at " << o.left << "," << o.top << " over a pocket at " << x;
        }
    }
}

// The fill counts its steps from the level's load: the same draw rains the same way whatever ran
// before it.
TEST_F(RelaxedLevelTest, TheSameDrawRainsTheSameWayAfterAnyOther)
{
    SetZen(10.0f);
    const auto field = [&](uint32_t ticks, float seconds) {
        Untouched(ticks, seconds);
        std::vector<std::pair<int32_t, int32_t>> at;
        for (const autoplay::Orbel& o : autoplaytest::ViewOf(*level).orbels)
            at.emplace_back(int32_t(o.x), int32_t(o.y));
        return at;
    };
    const uint32_t ticks = TicksFor(7, true);
    const auto first = field(ticks, 6.0f);
    ASSERT_GE(first.size(), 8u);
    // Another draw, left part way through its fill.
    field(TicksFor(3, false), 1.37f);
    EXPECT_EQ(field(ticks, 6.0f), first);
}

class RelaxedPlayTest : public RelaxedLevelTest, public ::testing::WithParamInterface<Draw>
{
};

// Left alone, the field keeps what the fill brings in and the level waits; played, it ends won after
// the player's drops, in reasonable time. One test a draw, so that each stays short under the
// sanitizers.
TEST_P(RelaxedPlayTest, TheFieldWaitsForThePlayerWhoClearsIt)
{
    const Draw& d = GetParam();
    SetZen(d.zen);
    const uint32_t ticks = TicksFor(d.a, d.withB);
    const std::string what = NameOf(d, ticks);
    const int32_t left = Untouched(ticks, 30.0f);
    const autoplaytest::Result r = Play("level_d_01", ticks, 900.0f);
    std::printf("%s: %d orbels left untouched after 30 s; %s after %d drops, %d s\n", what.c_str(), left,
                r.Won() ? "won" : r.ended ? "ended without a star" : "unfinished", r.drops, int32_t(r.seconds));
    if (!r.Won() && std::getenv("TIDEWYN_RELAXED_DEBUG"))
    {
        const autoplay::View v = autoplaytest::ViewOf(*level);
        const autoplay::cAutoPlayer::Field field(v);
        for (float x = v.launcherMin; x <= v.launcherMax; x += 12.0f)
        {
            const auto roll = autoplay::cAutoPlayer::RollIn(v, field, v.loaded, x);
            std::printf("  x %.0f score %.1f rest %.0f,%.0f group %d lost %d\n", x,
                        autoplay::cAutoPlayer::Score(v, field, v.loaded, x), roll.x, roll.y, roll.largestGroup,
                        int(roll.lost));
        }
    }
    if (!r.Won())
        for (const autoplay::Orbel& o : autoplaytest::ViewOf(*level).orbels)
            std::printf("  left: colour %d at %.0f,%.0f\n", o.colour, o.x, o.y);
    for (size_t i = r.dropped.size() > 8 ? r.dropped.size() - 8 : 0; !r.Won() && i < r.dropped.size(); ++i)
        std::printf("  dropped: colour %d at %.0f\n", r.dropped[i].first, r.dropped[i].second);
    EXPECT_GE(left, 8) << what;
    EXPECT_TRUE(r.Won()) << what;
    EXPECT_GE(r.drops, 5) << what;
}

INSTANTIATE_TEST_SUITE_P(Draws, RelaxedPlayTest, ::testing::ValuesIn(Draws()),
                         [](const ::testing::TestParamInfo<Draw>& info) {
                             return "a" + std::to_string(info.param.a) + (info.param.withB ? "_withB" : "_alone") +
                                    "_zen" + std::to_string(int32_t(info.param.zen));
                         });
