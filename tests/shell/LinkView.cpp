// LinkView.cpp -- the automatic player on the running game, over the editor link
#include "LinkView.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include "support/TestFolders.h"

namespace shelltest
{
namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where the launcher holds its orbels, and how far it goes (the endless level's walls stand further in).
constexpr float kLauncherY = 116.0f;
constexpr float kLoweredY = 68.0f;
constexpr float kNextY = 22.0f;
constexpr float kEndlessMargin = 463.0f;
// The pointer's height while it aims: over the playfield, under the HUD's top row.
constexpr float kAimY = 300.0f;
// Where a press that only dismisses a text or turns a page goes.
constexpr float kPressX = 800.0f, kPressY = 600.0f;
// A pressed target is left alone while it goes; one still there after two presses is wanted by no goal.
constexpr float kPressedPause = 2.5f;
constexpr int32_t kPressesTried = 2;
// The longest a drop waits for the field to come to rest, in seconds.
constexpr float kRestWait = 6.0f;

// The script of one look's questions, in the user folder.
constexpr const char* kScript = "linkview";

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string DataFolder()
{
    return (testfolders::SourceDir() / "data" / "scripts").string();
}

std::vector<float> Numbers(const std::string& text)
{
    std::vector<float> values;
    std::istringstream in(text);
    for (float v = 0.0f; in >> v;)
        values.push_back(v);
    return values;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    return text.rfind(head, 0) == 0;
}

// The colour index of an orbel kind as the match rule reads it: the number its name ends in, less
// one; -1 for the kinds that never link (stone, drops).
int32_t ColourOf(const std::string& kind)
{
    if (StartsWith(kind, "orbel_pudrop"))
        return -1;
    int32_t value = 0;
    for (size_t i = kind.size() < 2 ? 0 : kind.size() - 2;
         i < kind.size() && std::isdigit(static_cast<unsigned char>(kind[i])); ++i)
        value = value * 10 + (kind[i] - '0');
    return value - 1;
}

std::string KindOf(const std::string& image)
{
    const size_t slash = image.rfind('/');
    return slash == std::string::npos ? image : image.substr(slash + 1);
}
} // namespace

float LinkView::Child::X() const
{
    const auto at = properties.find("Position");
    const std::vector<float> p = at == properties.end() ? std::vector<float>{} : Numbers(at->second);
    return p.empty() ? 0.0f : p[0];
}

float LinkView::Child::Y() const
{
    const auto at = properties.find("Position");
    const std::vector<float> p = at == properties.end() ? std::vector<float>{} : Numbers(at->second);
    return p.size() < 2 ? 0.0f : p[1];
}

// A property the console prints as 1 or 0.
bool LinkView::Flag(const Child& child, const std::string& property)
{
    const auto at = child.properties.find(property);
    return at != child.properties.end() && std::atof(at->second.c_str()) != 0.0f;
}

LinkView::LinkView(JourneyDriver& game) : mGame(game) {}

// The level's children, each with its properties as "lp" lists them. Each line sent over the link
// costs the game about a frame and the lines it prints back cost little, so the questions go as one
// script. A fixed tile stays where it is, so it is asked about once.
std::optional<std::vector<LinkView::Child>> LinkView::ReadChildren()
{
    const auto listing = mGame.Ask({"*/Level/pp Type", "*/Level/pp OriginalName", "*/Level/lm"});
    if (!listing)
        return std::nullopt;
    std::vector<Child> children;
    for (const std::string& line : *listing)
    {
        if (StartsWith(line, "Type "))
            mType = line.substr(5);
        else if (StartsWith(line, "OriginalName "))
            mLevel = line.substr(13);
        const size_t open = line.find('['), close = line.rfind(']');
        if (line.size() > 1 && line[0] == ' ' && open != std::string::npos && close == line.size() - 1)
            children.push_back({line.substr(1, open - 1), line.substr(open + 1, close - open - 1), {}});
    }
    // The endless level scrolls its tiles; elsewhere only gears move.
    const bool tilesStay = mLevel != "level_e_01";
    std::map<std::string, FixedTile> kept;
    std::vector<std::string> questions;
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const std::string& type = children[i].type;
        if (type != "ORBEL" && type != "TILE" && type != "GAMEENTITY")
            continue;
        const auto known = mFixedTiles.find(children[i].name);
        if (type == "TILE" && tilesStay && known != mFixedTiles.end() && known->second.level == mLevel)
        {
            children[i] = known->second.tile;
            kept.insert(*known);
            continue;
        }
        questions.push_back("*/Level/" + children[i].name + "/lp");
        byName[children[i].name] = i;
    }
    // Tiles no longer listed are forgotten, so that a name taken again is asked about.
    mFixedTiles = kept;
    if (questions.empty())
        return children;
    // The questions go as one script in the user folder, which one console line runs in one frame.
    {
        std::ofstream script(mGame.UserFolder() + "/" + kScript + ".tmp", std::ios::binary);
        for (const std::string& question : questions)
            script << question << "\r\n";
    }
    std::error_code error;
    fs::rename(mGame.UserFolder() + "/" + kScript + ".tmp", mGame.UserFolder() + "/" + kScript + ".vsc",
               error);
    const auto answers = mGame.Ask({std::string("run @MorvaneGames\\Tidewyn\\") + kScript});
    if (error || !answers)
        return std::nullopt;
    // Each listing starts with its header and holds the child's name among its properties.
    std::map<std::string, std::string> listed;
    auto file = [&]
    {
        const auto name = listed.find("Name");
        const auto at = name == listed.end() ? byName.end() : byName.find(name->second);
        if (at != byName.end())
            children[at->second].properties = listed;
        listed.clear();
    };
    for (const std::string& line : *answers)
    {
        if (line == "Properties of current module:")
        {
            file();
            continue;
        }
        const size_t blank = line.find(' ');
        if (blank != std::string::npos && line.find('[') == std::string::npos)
            listed[line.substr(0, blank)] = line.substr(blank + 1);
    }
    file();
    for (const Child& child : children)
        if (tilesStay && child.type == "TILE" && child.properties.count("Position"))
        {
            const auto type = child.properties.find("Type");
            if (type != child.properties.end() && type->second != "rotating" &&
                type->second != "rotatingsmall")
                mFixedTiles[child.name] = {mLevel, child};
        }
    return children;
}

std::optional<autoplay::View> LinkView::Look(float time)
{
    const auto children = ReadChildren();
    if (!children)
        return std::nullopt;
    autoplay::View view;
    view.time = time;
    if (mType == "orbels" || mType == "quest")
        view.kind = autoplay::View::kPlayfield;
    else if (mType == "hidden")
        view.kind = autoplay::View::kHidden;
    // A cut-scene's pages wait for a press; nothing on the screen tells when, so the player presses on.
    view.waitsForPress = mType == "cinematics";
    // The pointer moves by whole pixels, and the launcher with it. The player's rolls are a sketch of
    // the game's: of spots it reckons alike, it takes one that stays good a few units either way.
    if (mGame.PixelsPerUnit() > 0.0f)
        view.launcherGrain = 1.0f / mGame.PixelsPerUnit();
    view.aimMargin = autoplay::kAimMargin;
    view.avoidFutileDrops = true;
    if (mLevel == "level_e_01")
    {
        view.launcherMin = kEndlessMargin;
        view.launcherMax = 1600.0f - kEndlessMargin;
    }
    AddOrbels(*children, view);
    mTargets.clear();
    for (const Child& child : *children)
    {
        if (child.type == "TILE")
            AddTile(child, view);
        else if (child.type == "GAMEENTITY")
            AddEntity(child, time, view);
    }
    return view;
}

void LinkView::AddOrbels(const std::vector<Child>& children, autoplay::View& view)
{
    std::vector<const Child*> orbels;
    for (const Child& child : children)
        if (child.type == "ORBEL" && child.properties.count("Position") && child.properties.count("Image"))
            orbels.push_back(&child);
    const Child* next = nullptr;
    for (const Child* o : orbels)
        if (std::fabs(o->Y() - kNextY) < 0.01f)
            next = o;
    const float pointer = std::clamp(mPointerX, view.launcherMin, view.launcherMax);
    const float launcher = next ? next->X() + 1.0f : pointer;
    const Child* loaded = nullptr;
    for (const Child* o : orbels)
        if (o != next && o->Y() <= kLauncherY + 0.01f && o->Y() >= kLoweredY - 0.5f &&
            std::fabs(o->X() - launcher) < (next ? 0.01f : 0.6f))
            loaded = o;
    auto colour = [](const Child* o)
    {
        const std::string kind = KindOf(o->properties.at("Image"));
        return StartsWith(kind, "orbel_pudrop") ? autoplay::kDropColour : ColourOf(kind);
    };
    view.loaded = loaded ? colour(loaded) : -1;
    view.next = next ? colour(next) : -1;
    view.launcherX = loaded ? loaded->X() : launcher;
    // The pointer stands on whole pixels: a launcher within one of where it was sent stands there.
    const float pixel = mGame.PixelsPerUnit() > 0.0f ? 1.0f / mGame.PixelsPerUnit() : 1.0f;
    if (mPointerX >= 0.0f && std::fabs(view.launcherX - pointer) <= pixel + 0.01f)
        view.launcherX = pointer;
    // An orbel a match or the bottom takes goes within a second or two: the field is not at rest
    // until it has gone, and it is no longer there to aim at.
    mGoing = 0;
    for (const Child* o : orbels)
    {
        if (o == next || o == loaded)
            continue;
        if (Flag(*o, "IsCollecting") || Flag(*o, "IsDissolving"))
        {
            ++mGoing;
            continue;
        }
        const std::string kind = KindOf(o->properties.at("Image"));
        view.orbels.push_back(
            {o->X(), o->Y(), ColourOf(kind), StartsWith(kind, "orbel_fig"), Flag(*o, "IsLocked")});
    }
}

void LinkView::AddTile(const Child& tile, autoplay::View& view)
{
    const auto image = tile.properties.find("Image");
    const auto direction = tile.properties.find("Direction");
    if (image == tile.properties.end() || direction == tile.properties.end())
        return;
    const auto type = tile.properties.find("Type");
    const std::string kind = type == tile.properties.end() ? "" : type->second;
    // Gears turn about their centre: their outline is drawn from it.
    const float offset = kind == "rotating" ? 256.0f : kind == "rotatingsmall" ? 128.0f : 0.0f;
    const std::vector<float> d = Numbers(direction->second);
    // The tile's y axis is "Direction"; its x axis that turned a quarter.
    const float ax = d.size() > 1 ? d[0] : 0.0f, ay = d.size() > 1 ? d[1] : 1.0f;
    const float x = tile.X(), y = tile.Y();
    const bool mirrored = IsMirrored(image->second, x, y);
    for (const autoplay::Segment& s : Mask(image->second))
    {
        auto place = [&](float lx, float ly, float& wx, float& wy)
        {
            lx -= offset;
            ly -= offset;
            if (mirrored)
                lx = -lx;
            wx = x + lx * ay + ly * ax;
            wy = y - lx * ax + ly * ay;
        };
        autoplay::Segment w;
        place(s.x1, s.y1, w.x1, w.y1);
        place(s.x2, s.y2, w.x2, w.y2);
        view.segments.push_back(w);
    }
}

void LinkView::AddEntity(const Child& entity, float time, autoplay::View& view)
{
    const auto type = entity.properties.find("Type");
    const auto group = entity.properties.find("HiddenGroup");
    if (type == entity.properties.end() || group == entity.properties.end())
        return;
    // An entity's "Position" stays as the editor left it: its place is where its layout put it.
    float x = entity.X(), y = entity.Y();
    if (const auto placed = EntityPlace(entity.name))
    {
        x = placed->x;
        y = placed->y;
    }
    if (type->second == "collectible")
        view.pickups.push_back({x, y});
    const int32_t g = int32_t(std::lround(std::atof(group->second.c_str())));
    const bool object = type->second == "hidden" || g == 100 || g == 101;
    if (!object || g == 0 || x < 0.0f || x > 1600.0f || y < 0.0f || y > 1200.0f)
        return;
    const auto pressed = mPressed.find(entity.name);
    if (pressed != mPressed.end() &&
        (pressed->second.count >= kPressesTried || time - pressed->second.last < kPressedPause))
        return;
    mTargets.push_back({entity.name, {x, y}});
    view.targets.push_back({x, y});
}

void LinkView::Pressed(float x, float y, float time)
{
    const std::string* nearest = nullptr;
    float best = 1.0e9f;
    for (const auto& [name, target] : mTargets)
    {
        const float d = std::hypot(target.x - x, target.y - y);
        if (d < best)
        {
            best = d;
            nearest = &name;
        }
    }
    if (!nearest)
        return;
    Pressing& pressing = mPressed[*nearest];
    ++pressing.count;
    pressing.last = time;
}

const std::vector<autoplay::Segment>& LinkView::Mask(const std::string& kind)
{
    auto known = mMasks.find(kind);
    if (known != mMasks.end())
        return known->second;
    std::vector<autoplay::Segment>& mask = mMasks[kind];
    std::ifstream in(DataFolder() + "/tilemasks/" + kind + ".vsc");
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string command;
        autoplay::Segment s;
        if (words >> command >> s.x1 >> s.y1 >> s.x2 >> s.y2 && command == "AddLine")
            mask.push_back(s);
    }
    return mask;
}

std::optional<autoplay::Target> LinkView::EntityPlace(const std::string& name)
{
    if (mPlacesOf != mLevel)
    {
        mPlacesOf = mLevel;
        mPlaces.clear();
        std::ifstream in(DataFolder() + "/layouts/" + mLevel + ".vsc");
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string command, entity, type, definition;
            autoplay::Target place;
            if (words >> command >> entity >> type >> definition >> place.x >> place.y &&
                command == "SpawnSpecial")
                mPlaces[entity] = place;
        }
    }
    const auto found = mPlaces.find(name);
    return found == mPlaces.end() ? std::nullopt : std::optional<autoplay::Target>(found->second);
}

bool LinkView::IsMirrored(const std::string& kind, float x, float y)
{
    if (!mMirrorsRead)
    {
        mMirrorsRead = true;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(DataFolder() + "/layouts", error))
        {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
            {
                std::istringstream words(line);
                std::string command, name;
                float tx = 0.0f, ty = 0.0f, flag = 0.0f;
                if (words >> command >> name >> tx >> ty >> flag && command == "addtile")
                    mMirrors.emplace(std::make_tuple(name, int(std::lround(tx)), int(std::lround(ty))),
                                     flag != 0.0f);
            }
        }
    }
    const auto found = mMirrors.find(std::make_tuple(kind, int(std::lround(x)), int(std::lround(y))));
    return found != mMirrors.end() && found->second;
}

bool LinkPlayer::PlayUntil(const std::function<bool()>& done, int ms, const std::function<void(int)>& onDrop)
{
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(ms);
    auto ask = start;
    // Every look and move printed, for a play that goes wrong.
    const bool trace = std::getenv("TIDEWYN_TRACE_PLAY") != nullptr;
    for (;;)
    {
        const auto now = Clock::now();
        if (now >= ask)
        {
            if (done())
                return true;
            ask = Clock::now() + std::chrono::seconds(1);
        }
        if (now > end)
            return false;
        if (mDropLimit > 0 && mDrops >= mDropLimit)
        {
            Sleep(250);
            continue;
        }
        const float time = std::chrono::duration<float>(now - start).count();
        const auto view = mView.Look(time);
        ++mLooks;
        if (!view)
        {
            Sleep(200);
            continue;
        }
        // A slow program runs its physics slower than the clock (its slow motion), so the field can
        // still be moving, or a match still going, when the player's pause is over: the player sees
        // the field, aims and drops only once it has come to rest, waiting a few seconds at most.
        const bool still = Still(*view) && mView.Going() == 0;
        const bool settling =
            view->kind == autoplay::View::kPlayfield && !still && time - mLastDrop < kRestWait;
        autoplay::Action action = settling ? autoplay::Action{} : mPlayer.Next(*view);
        if (trace)
            std::printf("%7.2f %s %s loaded %d next %d launcher %.1f orbels %zu segments %zu targets %zu: "
                        "action %d %.1f %.1f\n",
                        double(time), mView.Level().c_str(), mView.Type().c_str(), view->loaded, view->next,
                        double(view->launcherX), view->orbels.size(), view->segments.size(),
                        view->targets.size(), int(action.kind), double(action.x), double(action.y));
        if (trace && action.kind == autoplay::Action::kDrop)
            PrintField(*view);
        Perform(action, time);
        if (action.kind == autoplay::Action::kDrop && onDrop)
            onDrop(mDrops);
        if (action.kind == autoplay::Action::kWait)
            Sleep(100);
    }
}

// The field a drop was made on, and where the player expects the dropped orbel to end.
void LinkPlayer::PrintField(const autoplay::View& view) const
{
    for (const autoplay::Orbel& o : view.orbels)
        std::printf("        orbel %.1f %.1f colour %d%s%s\n", double(o.x), double(o.y), o.colour,
                    o.figure ? " figure" : "", o.locked ? " locked" : "");
    const autoplay::cAutoPlayer::Roll roll =
        autoplay::cAutoPlayer::RollFrom(view, view.loaded, view.launcherX);
    std::printf("        expected rest %.1f %.1f group %d touching %d%s\n", double(roll.x), double(roll.y),
                roll.largestGroup, roll.touchingAtRest, roll.lost ? " lost" : "");
}

bool LinkPlayer::Still(const autoplay::View& view)
{
    return autoplay::IsFieldStill(view, mLastLook);
}

// The playfield is 1600 units wide in the middle of the GUI screen.
void LinkPlayer::Perform(const autoplay::Action& action, float time)
{
    const float shift = kGuiWidth * 0.5f - 800.0f;
    switch (action.kind)
    {
    case autoplay::Action::kPress:
        mGame.MoveTo(kPressX, kPressY);
        Sleep(150);
        mGame.Press(0);
        break;
    case autoplay::Action::kMove:
        mGame.MoveTo(action.x + shift, kAimY);
        mView.PointerMovedTo(action.x);
        break;
    case autoplay::Action::kDrop:
        mGame.Press(0);
        ++mDrops;
        mLastDrop = time;
        break;
    case autoplay::Action::kSwap:
        mGame.Press(2);
        break;
    case autoplay::Action::kClick:
        mGame.MoveTo(action.x + shift, action.y);
        Sleep(150);
        mGame.Press(0);
        mView.Pressed(action.x, action.y, time);
        break;
    default:
        break;
    }
}
} // namespace shelltest
