// AutoPlayLevel.h -- the automatic player on a live level of our data set, headless and seeded
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "LevelPlaySupport.h"
#include "support/AutoPlayer.h"

#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "graphics/cSprite.h"
#include "scene/cpLine.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"

namespace autoplaytest
{

// How one play of a level ended.
struct Result
{
    // The results opened (or a cut-scene led on).
    bool ended = false;
    // A time or drop limit ran out before the end (its task's star is lost; the level plays on).
    bool overLimit = false;
    // Tasks done when the results opened: the stars.
    int32_t stars = 0;
    int32_t drops = 0;
    // The level's drop limit (its orbels task's target), 0 for none.
    int32_t dropLimit = 0;
    // Each drop: the colour dropped and where.
    std::vector<std::pair<int32_t, float>> dropped;
    int32_t frames = 0;
    float seconds = 0.0f;
    // What the level's clock counted (its time task's seconds).
    float timed = 0.0f;
    // Won: ended with at least one star, as the game counts it.
    bool Won() const { return ended && stars >= 1; }
};

// "level_1_01" to "level_4_15" as our data folder holds them, in order, those matching only.
inline std::vector<std::string> StoryLevels(const std::string& only = ".*")
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const fs::path folder = testfolders::SourceDir() / "data" / "scripts" / "levels";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return names;
    const std::regex story("level_[1-4]_(0[1-9]|1[0-5])\\.vsc"), wanted(only);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string file = entry.path().filename().string();
        const std::string name = file.substr(0, file.size() - 4);
        if (std::regex_match(file, story) && std::regex_search(name, wanted))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The base of the seeds the levels' boards are chosen on; other bases play them on other luck.
constexpr uint32_t kDefaultSeedBase = 1009u;

// The i-th seed of the story levels' plays from base: the first of the default base is the one the
// winnable test plays in CI.
inline uint32_t SeedOf(int32_t i, uint32_t base = kDefaultSeedBase)
{
    return base + 7919u * uint32_t(i);
}

// Plays a level must win of seeds: nine of every ten, rounded up (every one when fewer than ten are
// played, where a single loss would already be more than a tenth).
inline int32_t WinsNeeded(int32_t seeds)
{
    return (seeds * 9 + 9) / 10;
}

// What the player sees of the level, in playfield units.
inline autoplay::View ViewOf(cLevel& level)
{
    autoplay::View view;
    const cString& type = level.GetStringProperty("Type");
    if (type.IsEqualText("orbels") || type.IsEqualText("quest"))
        view.kind = autoplay::View::kPlayfield;
    else if (type.IsEqualText("hidden"))
        view.kind = autoplay::View::kHidden;
    view.time = cLevelPlayTestAccess::LevelTime(level);
    view.waitsForPress = (level.GetWaitMode() == cLevel::kWaitSpeech && level.GetSayGuard() == 0.0f) ||
                         level.GetWaitMode() == cLevel::kWaitCutscenePage;
    view.ending = level.IsEnding() || level.IsPausedOrOver();
    view.launcherX = level.GetLauncherX();
    view.avoidFutileDrops = true;
    // A person aims at the middle of a notch, not at its edge where the roll may go either way.
    view.aimMargin = autoplay::kAimMargin;
    auto colourOf = [](const ceOrbel* orbel) {
        return !orbel ? -1 : orbel->IsDrop() ? autoplay::kDropColour : orbel->GetColorIndex(false);
    };
    view.loaded = colourOf(level.GetLoadedOrbel());
    view.next = colourOf(level.GetNextOrbel());
    for (int32_t i = 0; i < level.GetChildCount(); ++i)
    {
        if (const ceTile* tile = dynamic_cast<const ceTile*>(level.GetChild(i)))
            for (int32_t k = 0; tile->GetFadeTimer() == 0.0f && k < tile->GetSegmentCount(); ++k)
            {
                const cpLine* line = tile->GetSegment(k);
                const cVector3 a = line->GetPosition(), b = line->GetEndPoint();
                view.segments.push_back({a.x, a.y, b.x, b.y});
            }
        if (ceGameEntity* entity = dynamic_cast<ceGameEntity*>(level.GetChild(i)))
            if (entity->GetStringProperty("Type").IsEqualText("collectible") && !entity->IsRemoving() &&
                !entity->IsDead())
                view.pickups.push_back({entity->GetLocalPosition().x, entity->GetLocalPosition().y});
        const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level.GetChild(i));
        if (!orbel || orbel->IsHeld() || orbel->IsDead() || orbel->IsCollecting() || orbel->IsDissolving())
            continue;
        const cVector3 p = orbel->GetLocalPosition();
        view.orbels.push_back({p.x, p.y, orbel->IsStone() ? -1 : orbel->GetColorIndex(false),
                               orbel->IsFigure(), orbel->IsLocked()});
    }
    cGroup* objects = gInterpreter ? gInterpreter->FindGroup("HOs") : nullptr;
    for (int32_t m = 0; objects && m < objects->GetMemberCount(); ++m)
    {
        ceGameEntity* entity = dynamic_cast<ceGameEntity*>(objects->GetMember(m));
        if (!entity || entity->IsRemoving() || entity->IsDead())
            continue;
        const int32_t group = int32_t(entity->GetProperty("HiddenGroup"));
        bool wanted = group == 100 || group == 101;
        for (int32_t g = 0; g < 3; ++g)
            wanted = wanted || (level.GetHiddenGoal(g).id == group && level.GetHiddenGoal(g).remaining != 0);
        const cVector3 p = entity->GetLocalPosition();
        // Only what is on the screen and has faded in can be seen.
        const cSprite* image = entity->GetImage();
        const bool shown = image && (image->GetColor() >> 24) >= 0x40 && entity->GetOpacity() > 0.1f;
        if (wanted && shown && p.x >= 0.0f && p.x <= 1600.0f && p.y >= 0.0f && p.y <= 1200.0f)
            view.targets.push_back({p.x, p.y});
    }
    return view;
}

// One frame as the game runs it: the level's rules, then its bodies drawn (which also places the
// tiles' outlines where the tiles are drawn), then the frame rendered.
inline void GameFrame(cLevel& level, cRenderer& renderer)
{
    level.Update(1.0f / 60.0f, 1.0f / 60.0f);
    static_cast<cBody&>(level).Draw(cMatrix::Identity(), 1);
    renderer.RenderFrame(1.0f / 60.0f);
}

// Sees a play after each of its frames, with the result so far.
using PlayWatch = std::function<void(const Result&)>;

// Loads the level with every generator seeded from seed (the tick count the test's clock gives) and
// plays it at 60 frames a second, on the play links seen, until its results, a limit running out
// (unless playPastLimits), or maxSeconds of play. frame runs one frame of the game.
inline Result PlayLevel(cLevel& level, const char* name, uint32_t seed, float maxSeconds, float dropPause,
                        bool playPastLimits, playtest::RecordingLinks& seen,
                        const std::function<void()>& frame, const PlayWatch& watch = {})
{
    // The HUD's title band with the instruction shows from the start until it has faded out at 6 s
    // (in at 1 s, out from 4 s over 2 s), or 0.4 s after a press dismissed it.
    constexpr float kTitleGone = 6.0f;
    constexpr float kTitleDismissed = 0.4f;
    // A press on the playfield as the HUD passes it on: the button in x.
    auto press = [&level](int button) { level.OnEvent(nullptr, 3, 0, float(button), 0.0f, nullptr); };
    leveltest::gTicks = seed;
    level.SetPlayLinks(&seen);
    level.Load(name, false);
    level.StartScene();
    autoplay::cAutoPlayer player(dropPause);
    Result result;
    size_t checked = 0;
    float firstPress = maxSeconds;
    const float shift = float(cLevel::GetVirtualWidth()) * 0.5f - 800.0f;
    while (result.seconds < maxSeconds)
    {
        seen.titleShowing = result.seconds < std::min(kTitleGone, firstPress + kTitleDismissed);
        const autoplay::Action action = player.Next(ViewOf(level));
        switch (action.kind)
        {
        case autoplay::Action::kPress:
            press(0);
            break;
        case autoplay::Action::kMove:
            seen.pointer.x = action.x + shift;
            break;
        case autoplay::Action::kDrop:
            if (const ceOrbel* loaded = level.GetLoadedOrbel())
            {
                ++result.drops;
                result.dropped.emplace_back(loaded->GetColorIndex(true), level.GetLauncherX());
            }
            press(0);
            break;
        case autoplay::Action::kSwap:
            press(2);
            break;
        case autoplay::Action::kClick:
            seen.pointer = cVector3(action.x + shift, action.y, 0.0f);
            press(0);
            break;
        default:
            break;
        }
        if (action.kind == autoplay::Action::kPress || action.kind == autoplay::Action::kDrop ||
            action.kind == autoplay::Action::kClick)
            firstPress = std::min(firstPress, result.seconds);
        frame();
        ++result.frames;
        result.seconds = float(result.frames) / 60.0f;
        result.timed = cLevelPlayTestAccess::Elapsed(level);
        for (int32_t i = 0; i < 3; ++i)
        {
            const TaskSlot& slot = level.GetTaskSlot(i);
            if (slot.kind == TaskSlot::kOrbels && result.drops == 0)
                result.dropLimit = slot.target;
            if ((slot.kind == TaskSlot::kTime || slot.kind == TaskSlot::kOrbels) &&
                slot.state == TaskSlot::kFailed)
                result.overLimit = true;
        }
        if (watch)
            watch(result);
        // The results dialog, or a cut-scene's lead to the next page.
        bool ended = false;
        for (; checked < seen.calls.size(); ++checked)
            ended = ended || seen.calls[checked].rfind("OpenDialog", 0) == 0 ||
                    seen.calls[checked].rfind("SetPage", 0) == 0;
        if (ended)
        {
            result.ended = true;
            for (int32_t i = 0; i < 3; ++i)
                result.stars += level.GetTaskSlot(i).state == TaskSlot::kDone;
            break;
        }
        if (result.overLimit && !playPastLimits)
            break;
    }
    return result;
}

// The level of our data folder on the recording renderer, played by the automatic player.
class AutoPlayTest : public playtest::DataLevelTest
{
  protected:
    // Loads the level with every generator seeded from seed and plays it at 60 frames a second until
    // its results, a limit running out, or maxSeconds of play; the play links are fresh ones, or with.
    // watch, when given, sees the play after each frame.
    Result Play(const char* name, uint32_t seed, float maxSeconds = 600.0f,
                playtest::RecordingLinks* with = nullptr, const PlayWatch& watch = {})
    {
        links = playtest::RecordingLinks();
        playtest::RecordingLinks& seen = with ? *with : links;
        seen.profile = profile;
        const Result result = PlayLevel(
            *level, name, seed, maxSeconds, dropPause, playPastLimits, seen, [this] { Frame(); }, watch);
        level->SetPlayLinks(&links);
        return result;
    }

    cProfile* profile = nullptr;
    // The least seconds between two drops: the automatic player's own pace unless told.
    float dropPause = autoplay::cAutoPlayer::kDropPause;
    // A limit running out costs its task's star only: play on to the end (else the play stops there).
    bool playPastLimits = false;

    void Frame() { GameFrame(*level, *renderer); }
};
} // namespace autoplaytest
