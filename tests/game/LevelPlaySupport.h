// LevelPlaySupport.h -- a level on a fresh interpreter and file system, with recording play links
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "kernel/FileTestSupport.h"

#include "game/LevelTestSupport.h"

#include "game/cLevel.h"
#include "game/cProfile.h"
#include "support/FolderCheck.h"

namespace playtest
{
using namespace filetest;

// Writes every call the level's play rules make to the screens and the sound as one text line.
class RecordingLinks : public cLevel::cPlayLinks
{
  public:
    // Calls in the order they were made, one line each. Tests clear this just before the step they
    // examine.
    std::vector<std::string> calls;
    // Starts at 16, the page on which the level is being played. The level reads it back through
    // GetPage, so a test can set it to place the level under another screen.
    int32_t page = 16;
    bool hasMusic = true;
    int32_t musicPosition = 0;
    // Borrowed, not owned. Null stands for playing without a profile, which several tests choose
    // on purpose.
    cProfile* profile = nullptr;
    cVector3 pointer{800.0f, 600.0f, 0.0f};
    bool titleShowing = false;

    // The calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }

    int32_t GetPage() override { return page; }
    // The page is stored as well as recorded, so later questions by the level get the page it has
    // just chosen.
    void SetPage(int32_t p, int32_t argument) override
    {
        page = p;
        Record("SetPage", p, argument);
    }
    void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                    float messageOffset, float buttonOffset, float thirdOffset) override
    {
        // An open dialog counts as page 21, as on the real screens' side of the tests: a press
        // under it must not open the results.
        page = 21;
        Record("OpenDialog", kind, Quote(title), Quote(message), buttons, messageOffset, buttonOffset,
               thirdOffset);
    }
    void SetDialogButton(int32_t index, const cString& caption, int32_t enabled) override
    {
        Record("Button", index, Quote(caption), enabled);
    }
    void SetPageAfterResults(int32_t p) override { Record("PageAfterResults", p); }
    void SetTreasureReturnPage(int32_t p) override { Record("TreasureReturn", p); }
    void ShowLevelResult() override { Record("ShowLevelResult"); }
    void SubmitScore(int32_t depth) override { Record("SubmitScore", depth); }
    void AppendNextLevelName(const cString& text) override { Record("NextLevelName", Quote(text)); }
    bool IsEditMode() override { return false; }
    void Say(float x, float y, const cString& textId, bool story, int32_t portrait) override
    {
        Record("Say", x, y, Quote(textId), story, portrait);
    }
    void HideSpeech() override { Record("HideSpeech"); }
    void ShowCentreText(const cString& textId) override { Record("CentreText", Quote(textId)); }
    void FlashMeterGlow(cColor colour, float seconds) override { Record("MeterGlow", Hex(colour), seconds); }
    void FadeOutMeter() override { Record("FadeOutMeter"); }
    void SetDepthText(const cString& text) override { Record("Depth", Quote(text)); }
    bool IsTitleShowing() override { return titleShowing; }
    cVector3 GetPointer() override { return pointer; }
    // Returns null, so the level has to manage without a sound channel in every test that uses
    // these links.
    cSoundChannel* PlaySound(const cString& name, float volume, float pan, float pitch, bool loop) override
    {
        Record("Sound", name.CStr(), volume, pan, pitch, loop);
        return nullptr;
    }
    // The position is written even when there is no music; the return value tells whether it
    // counts.
    bool GetMusicPosition(int32_t& position) override
    {
        position = musicPosition;
        return hasMusic;
    }
    bool SwitchMusic(const cString& name, float volume, int32_t mode, float fade, int32_t start) override
    {
        // Without music the switch is refused and leaves no record, so a test can tell a refusal
        // from a switch.
        if (!hasMusic)
            return false;
        Record("Music", name.CStr(), volume, mode, fade, start);
        return true;
    }
    cProfile* GetProfile() override { return profile; }

  private:
    // The quotes keep empty texts and lone blanks visible, as in the dialog message ' '.
    static std::string Quote(const cString& text) { return "'" + std::string(text.View()) + "'"; }
    // Gives colours as upper case hexadecimal, so a red glow reads FFFF1010 and not as a decimal
    // number.
    static std::string Hex(cColor colour)
    {
        std::ostringstream out;
        out << std::hex << std::uppercase << colour;
        return out.str();
    }
    // Writes the name, then each argument after a blank. Floats take the stream's default six
    // digits and flags become 1 or 0, so SetPage(7, 14) gives "SetPage 7 14". Expected strings in
    // the tests depend on this form.
    template <typename... Args> void Record(const char* what, const Args&... args)
    {
        std::ostringstream out;
        out << what;
        ((out << ' ' << args), ...);
        calls.push_back(out.str());
    }
};

// The language texts the play rules show, as a ".vln" of id and text pairs.
inline std::string Vln(const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string bytes;
    // The zero bytes are added as single characters, since a C string literal would end at them.
    // Neither an id nor a text may contain one, or the pairs would shift.
    for (const auto& [id, text] : texts)
        bytes += id + '\0' + text + '\0';
    return bytes;
}

// A level on its own interpreter and file system, its play links recorded.
class LevelPlayTest : public FileSystemTest
{
  protected:
    // The base comes first because it prepares the interpreter and the file system the level
    // stands on. The level keeps a pointer to mLinks, which is a member and outlives it.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        mLevel = std::make_unique<cLevel>();
        mLevel->SetPlayLinks(&mLinks);
        mProfile = std::make_unique<cProfile>();
        mLinks.profile = mProfile.get();
    }
    // Undone in reverse: the level goes first, while the profile it can reach through the links
    // still exists, and the base goes last.
    void TearDown() override
    {
        mLevel.reset();
        mProfile.reset();
        FileSystemTest::TearDown();
    }
    // The texts take effect only when the interpreter reads the file again, so writing and loading
    // belong together. A second call replaces the earlier set.
    void LoadTexts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        WriteBytes("data/scripts/lang0.vln", Vln(texts));
        mInterpreter->LoadLanguage();
    }
    // A string property of the level, registered when the level has none of that name yet.
    void SetLevelText(const char* name, const char* text)
    {
        if (!mLevel->FindProperty(name))
            mLevel->RegisterStringProperty(-1, 0, name, "");
        mLevel->SetStringProperty(name, text);
    }
    // Registers the number on first use and then sets it, so tests need not know which properties
    // a new profile has.
    void SetProfileNumber(const char* name, float value)
    {
        if (!mProfile->FindProperty(name))
            mProfile->RegisterProperty(-1, 0.0f, 0, name);
        mProfile->SetProperty(name, value);
    }

    RecordingLinks mLinks;
    std::unique_ptr<cLevel> mLevel;
    std::unique_ptr<cProfile> mProfile;
};
// The live level on the recording renderer reading our own data folder, its play links recorded.
class DataLevelTest : public leveltest::LevelTest
{
  protected:
    void SetUp() override
    {
        leveltest::LevelTest::SetUp();
        const std::filesystem::path data = testfolders::SourceDir() / "data";
        // A missing folder ends SetUp here and the test body is skipped, before a link to nowhere
        // is made.
        ASSERT_TRUE(testfolders::IsFolder(data));
        // The test's data folder becomes a link to the real one, so anything written below it
        // would change the source files. Tests on this fixture should only read. The link's own
        // path must not exist yet, or the call throws.
        std::filesystem::create_directory_symlink(data, Data());
        level->SetPlayLinks(&links);
    }
    void TearDown() override
    {
        // The links belong to this class and are destroyed before the base's members, so the level
        // must let go of them first.
        level->SetPlayLinks(nullptr);
        leveltest::LevelTest::TearDown();
    }

    RecordingLinks links;
};
} // namespace playtest

// The play rules' state as the tests set and read it.
struct cLevelPlayTestAccess
{
    // These accessors return references to private fields. A write takes effect at once and runs
    // none of the level's own code, so the test must set related fields itself.
    static int32_t& WaitMode(cLevel& l) { return l.mWaitMode; }
    static float& WaitTime(cLevel& l) { return l.mWaitTime; }
    static bool& Continue(cLevel& l) { return l.mContinue; }
    static float& SayGuard(cLevel& l) { return l.mSayGuard; }
    static float& LevelTime(cLevel& l) { return l.mLevelTime; }
    static float& Elapsed(cLevel& l) { return l.mElapsedTimer; }
    static bool& TimerStarted(cLevel& l) { return l.mTimerStarted; }
    static bool& TimerMusic(cLevel& l) { return l.mTimerMusicOn; }
    static bool& Paused(cLevel& l) { return l.mPaused; }
    // Named for how the tests use it: true means the end sequence is running, not that the results
    // are open.
    static bool& Over(cLevel& l) { return l.mEndSequence; }
    static bool& Initialised(cLevel& l) { return l.mInitialised; }
    static float& Accumulator(cLevel& l) { return l.mStepAccumulator; }
    static float& SlowMotion(cLevel& l) { return l.mSlowMotion; }
    static float& EndTimer(cLevel& l) { return l.mEndTimer; }
    static int32_t& Matched(cLevel& l) { return l.mMatchedCount; }
    static int32_t& Dropped(cLevel& l) { return l.mDroppedCount; }
    static float& DropCooldown(cLevel& l) { return l.mDropCooldown; }
    static ceOrbel*& Loaded(cLevel& l) { return l.mLoadedOrbel; }
    static ceOrbel*& Next(cLevel& l) { return l.mNextOrbel; }
    // The index is not checked here; the tests use 0 and 1.
    static cLevel::HiddenGoal& Goal(cLevel& l, int32_t i) { return l.mHiddenGoals[i]; }
    static float& MeterLevel(cLevel& l) { return l.mMeterLevel; }
    static float& PendingFill(cLevel& l) { return l.mPendingMeterFill; }
    static int32_t& MeterCapacity(cLevel& l) { return l.mMeterCapacity; }
    static int32_t& MeterCount(cLevel& l) { return l.mMeterCount; }
    static cSprite*& MeterBar(cLevel& l) { return l.mMeterBar; }
    static float& LauncherX(cLevel& l) { return l.mLauncherX; }
    // Forwards to the private method, so unlike the field accessors it runs the level's own logic.
    static void SetLauncherOrbel(cLevel& l, int32_t kindNumber) { l.SetLauncherOrbel(kindNumber); }
    // The line is copied into a new cString and handed to the level's queue; the test keeps no
    // pointer to it.
    static void QueueLine(cLevel& l, const char* line) { l.mPendingLines.PushBack(new cString(line)); }
    static int32_t PendingCount(cLevel& l) { return l.mPendingLines.Count(); }
};
