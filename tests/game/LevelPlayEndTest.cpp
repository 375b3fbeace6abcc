// LevelPlayEndTest.cpp -- the level's end: routing, the results dialog, depth records and achievements
#include "LevelPlaySupport.h"

using namespace playtest;

namespace
{
// Each %s is a slot that the level's title or depth text fills, so "Level %s-%s done" becomes
// "Level 2-7 done" for level_2_07. The expected calls below quote these words, so a change here
// must be repeated there.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"GUI_LEVELCOMPLETED", "Level %s-%s done"},
    {"GUI_LEVELCOMPLETED2", "Relaxed done"},
    {"GUI_LEVELFAILED", "Failed"},
    {"GUI_NOSTARS", "No stars"},
    {"GUI_TIMEUP", "Time up"},
    {"GUI_BLESS_END", "Depth %sm"},
    {"GUI_BLESS_END_HI", "Record %sm"},
    {"GUI_NEXTLEVEL", "Next"},
    {"GUI_PLAYAGAIN", "Again"},
    {"GUI_LEVELSELECT", "Select"},
    {"GUI_EPILOGUE", "Epilogue"},
    {"GUI_CONTINUEGAME", "Continue"},
};

// Runs EndLevel on a level loaded by name and compares the recorded calls in full. The name, the
// NextLevel property, the profile and the endless distance are the inputs the cases vary.
class LevelEndTest : public LevelPlayTest
{
  protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        LoadTexts(kTexts);
        // Both numbers are registered at zero, so the first positive depth counts as a new record
        // unless a test sets MaxDepth itself.
        SetProfileNumber("MaxDepth", 0.0f);
        SetProfileNumber("ZenCounter", 0.0f);
    }
    // The calls are cleared between loading and ending, so only what EndLevel does is compared.
    // NextLevel is set after Load and so has the last word on where the level leads.
    void End(const char* name, const char* next)
    {
        mLevel->Load(name, false);
        SetLevelText("NextLevel", next);
        mLinks.calls.clear();
        mLevel->EndLevel();
    }
};

// The tail of calls expected when an achievement opens the treasure page: the return page is
// stored before the page changes, then the sound plays. The pan reads -0.666667 because the
// recorder prints floats with six significant digits.
const std::vector<std::string> kTreasureRoom = {"TreasureReturn 21", "SetPage 24 16",
                                                "Sound sfx/treasure_appear 1 -0.666667 1 0"};

// The first list is taken by value and extended, so the shared kTreasureRoom list is left
// unchanged and joins can be nested.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Compares whole call lists, so an extra, missing or reordered call fails the case. Names ending
// in "c" and level_p_05 change the page without a dialog; the other rows open the results first.
TEST_F(LevelEndTest, EachKindOfLevelLeadsWhereItShould)
{
    struct Case
    {
        const char* name;
        const char* next;
        std::vector<std::string> calls;
    };
    // The level's own name can outweigh its NextLevel: level_5_16c is given "level_x" but sends
    // level_m_01. Where the next level is in another episode, as from level_3_16c to level_4_01,
    // the page is 22 instead of 7.
    const Case cases[] = {
        {"level_5_16c", "level_x", {"NextLevelName 'level_m_01'", "PageAfterResults 22", "SetPage 7 14"}},
        {"level_p_05", "level_1_01", {"SetPage 22 16"}},
        {"level_2_07c", "level_2_07", {"NextLevelName 'level_2_07'", "SetPage 7 16"}},
        {"level_3_16c", "level_4_01", {"NextLevelName 'level_4_01'", "SetPage 22 16"}},
        // The run goes on; no star yet, so the dialog is opened again as failed.
        {"level_2_07",
         "level_2_08",
         {"OpenDialog 5 'Level 2-7 done' ' ' 3 48 260 0", "Button 0 'Next' 1", "Button 1 'Again' 1",
          "Button 2 'Select' 1", "ShowLevelResult", "OpenDialog 5 'Failed' 'No stars' 3 48 260 0",
          "Button 0 'Next' 1", "Button 1 'Again' 1", "Button 2 'Select' 1", "Button 0 'Next' 0"}},
        // Episode 5 never fails.
        {"level_5_03",
         "level_5_04",
         {"OpenDialog 5 'Level 5-3 done' ' ' 3 48 260 0", "Button 0 'Next' 1", "Button 1 'Again' 1",
          "Button 2 'Select' 1", "ShowLevelResult", "Button 0 'Next' 1"}},
        {"level_4_15",
         "level_m_01",
         {"OpenDialog 5 'Level 4-15 done' ' ' 2 48 260 0", "Button 0 'Epilogue' 1", "Button 1 'Again' 1",
          "ShowLevelResult"}},
        {"level_5_15",
         "level_m_01",
         {"OpenDialog 5 'Level 5-15 done' ' ' 2 48 260 0", "Button 0 'Select' 1", "Button 1 'Again' 1",
          "ShowLevelResult"}},
        {"level_4_12",
         "level_map",
         {"OpenDialog 5 'Level 4-12 done' ' ' 2 48 260 0", "Button 0 'Epilogue' 1", "Button 1 'Again' 1",
          "ShowLevelResult"}},
        {"level_3_15", "level_3_16c",
         Join({"OpenDialog 5 'Level 3-15 done' ' ' 2 48 260 0", "Button 0 'Epilogue' 1", "Button 1 'Again' 1",
               "ShowLevelResult"},
              kTreasureRoom)},
        {"level_d_01",
         "level_m_01",
         {"OpenDialog 5 'Relaxed done' ' ' 1 48 328 0", "Button 0 'Continue' 1", "ShowLevelResult"}},
    };
    for (const Case& c : cases)
    {
        // One level object serves all the rows. End clears the calls but not the recorded page,
        // which carries over from the row before.
        End(c.name, c.next);
        EXPECT_EQ(mLinks.calls, c.calls) << c.name;
    }
}

TEST_F(LevelEndTest, TheEndlessDepthIsTruncatedInSinglePrecision)
{
    struct Case
    {
        float distance;
        int32_t depth;
    };
    // 14133 and 14134 are one unit apart and straddle the step from 999 to 1000. At that scale
    // 1000 units are worth about 70.75, so the expected 70 and -70 show that the fraction is cut
    // towards zero; rounding down would give -71.
    const Case cases[] = {{14134.0f, 1000}, {14133.0f, 999}, {4240.0f, 299},    {0.0f, 0},
                          {1000.0f, 70},    {-1000.0f, -70}, {-14134.0f, -1000}};
    for (const Case& c : cases)
        EXPECT_EQ(cLevel::DepthOfDistance(c.distance), c.depth) << c.distance;
}

// The score is submitted before the dialog opens, whether or not the record is beaten; the profile
// is written only for a deeper run.
TEST_F(LevelEndTest, TheEndlessLevelReportsItsDepthAndKeepsTheRecord)
{
    struct Case
    {
        const char* what;
        float distance;
        float maxDepth;
        std::vector<std::string> calls;
        float maxDepthAfter;
    };
    // Builds the three calls shared by the rows, so a row states just its message: "Depth" for an
    // ordinary run, "Record" for a new best.
    auto dialog = [](const char* message)
    {
        return std::vector<std::string>{std::string("OpenDialog 5 'Time up' '") + message + "' 2 48 260 0",
                                        "Button 0 'Select' 1", "Button 1 'Again' 1"};
    };
    // The same distance of 4240, depth 299, meets records of 500, 299 and 298. Only 298 is beaten,
    // so the comparison is strict and a tie keeps the ordinary message.
    const Case cases[] = {
        {"below the record", 4240.0f, 500.0f, Join({"SubmitScore 299"}, dialog("Depth 299m")), 500.0f},
        {"equal to the record", 4240.0f, 299.0f, Join({"SubmitScore 299"}, dialog("Depth 299m")), 299.0f},
        {"a new record", 4240.0f, 298.0f, Join({"SubmitScore 299"}, dialog("Record 299m")), 299.0f},
        {"a negative distance never beats the record", -1000.0f, 0.0f,
         Join({"SubmitScore -70"}, dialog("Depth -70m")), 0.0f},
        {"a thousand metres earns its achievement with the record", 14134.0f, 10.0f,
         Join(Join({"SubmitScore 1000"}, dialog("Record 1000m")), kTreasureRoom), 1000.0f},
    };
    for (const Case& c : cases)
    {
        // Set anew for each row because a record run overwrites it: the third row leaves 299
        // behind.
        SetProfileNumber("MaxDepth", c.maxDepth);
        mLevel->Load("level_e_01", false);
        SetLevelText("NextLevel", "level_m_01");
        // The distance goes in between Load and EndLevel, which is why this test spells out the
        // steps instead of calling End.
        mLevel->SetEndlessDistance(c.distance);
        mLinks.calls.clear();
        mLevel->EndLevel();
        EXPECT_EQ(mLinks.calls, c.calls) << c.what;
        EXPECT_EQ(mProfile->GetProperty("MaxDepth"), c.maxDepthAfter) << c.what;
    }
}

TEST_F(LevelEndTest, TitleArgumentsNeverReadPastTheName)
{
    struct Case
    {
        const char* name;
        const char* episode;
        const char* number;
    };
    const Case cases[] = {
        {"level_2_05", "2", "5"},  {"level_2_12", "2", "12"},
        {"level_1_10", "1", "10"}, {"", "", ""},
        {"level_", "", ""},        {"level_3", "3", ""},
        {"level_3_0", "3", ""},    {"level_3_1", "3", "1"},
        {"level_e_01", "e", "1"},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with "junk", so an argument that is merely left unwritten for a short
        // name fails the test. The number loses its leading zero, so "05" gives "5" and "0" gives
        // an empty string.
        cString episode("junk"), number("junk");
        cLevel::TitleArguments(c.name, episode, number);
        EXPECT_EQ(std::string(episode.View()), c.episode) << c.name;
        EXPECT_EQ(std::string(number.View()), c.number) << c.name;
        // An index past the end or below zero has to read as the terminator, even for the empty
        // name.
        EXPECT_EQ(cLevel::NameCharAt(c.name, 40), '\0') << c.name;
        EXPECT_EQ(cLevel::NameCharAt(c.name, -1), '\0') << c.name;
    }
    // A short or empty name ends without a results crash: it is an ordinary level whose run goes on.
    End("", "level_1_02");
    // The first dialog is taken because a level without a star opens a second one as failed. With
    // both arguments empty, "Level %s-%s done" leaves just the dash.
    EXPECT_EQ(mLinks.Calls("OpenDialog").front(), "OpenDialog 5 'Level - done' ' ' 3 48 260 0");
}

TEST_F(LevelEndTest, ResultTextsAreBoundedFormatsOfTheTextsGiven)
{
    const std::string longText(300, 'x');
    // Replaces the fixture's texts with hostile formats. GUI_BLESS_END_HI is left out, so the run
    // further down must not set a record.
    LoadTexts(
        {{"GUI_LEVELCOMPLETED", "L%s-%s%s%d%n%p!"}, {"GUI_TIMEUP", "T"}, {"GUI_BLESS_END", longText + "%s"}});
    End("level_2_05", "level_2_06");
    // The episode and the number fill the first two %s. The third %s and the %d, %n and %p have no
    // argument and vanish, while the final "!" is kept.
    EXPECT_EQ(mLinks.Calls("OpenDialog").front(), "OpenDialog 5 'L2-5!' ' ' 3 48 260 0");
    // A record of 5000 keeps the endless run on the ordinary depth text, which is the overlong
    // one.
    SetProfileNumber("MaxDepth", 5000.0f);
    End("level_e_01", "level_m_01");
    // The 300 letters are cut to 255, so the %s behind them is never reached and no depth appears.
    EXPECT_EQ(mLinks.Calls("OpenDialog").front(),
              "OpenDialog 5 'T' '" + std::string(255, 'x') + "' 2 48 260 0");
}

TEST_F(LevelEndTest, WithoutAProfileTheResultsStillOpen)
{
    // Only the link to the profile is cut; the fixture's own profile object lives on.
    mLinks.profile = nullptr;
    End("level_1_05", "level_1_06");
    // The dialog is not opened again as failed, and Next stays enabled, unlike level_2_07 with a
    // profile that holds no star.
    EXPECT_EQ(mLinks.calls,
              (std::vector<std::string>{"OpenDialog 5 'Level 1-5 done' ' ' 3 48 260 0", "Button 0 'Next' 1",
                                        "Button 1 'Again' 1", "Button 2 'Select' 1", "ShowLevelResult",
                                        "Button 0 'Next' 1"}));
    mLevel->Load("level_e_01", false);
    SetLevelText("NextLevel", "level_m_01");
    mLevel->SetEndlessDistance(14134.0f);
    mLinks.calls.clear();
    mLevel->EndLevel();
    // A depth of 1000 still reads "Depth", since there is no record to beat.
    EXPECT_EQ(mLinks.Calls("OpenDialog"),
              (std::vector<std::string>{"OpenDialog 5 'Time up' 'Depth 1000m' 2 48 260 0"}));
    // The thousand metre achievement needs the profile as well, so the treasure page stays closed.
    EXPECT_TRUE(mLinks.Calls("SetPage").empty());
}
