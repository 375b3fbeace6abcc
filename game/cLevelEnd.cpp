// cLevelEnd.cpp -- the level's end: where the game goes next, achievements, the results dialog
#include "game/NameRules.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "kernel/cInterpreter.h"
#include "screens/cMenuInterface.h"

#include <cmath>

namespace
{
// Achievements earned by ending one level, whatever the result.
struct cLevelAchievement
{
    const char* level;
    int32_t number;
};
const cLevelAchievement kLevelAchievements[] = {
    {"level_1_15", 0}, {"level_2_12", 1}, {"level_2_08", 2},  {"level_3_05", 3},  {"level_2_05", 7},
    {"level_1_10", 8}, {"level_3_11", 9}, {"level_3_15", 10}, {"level_2_15", 14}, {"level_1_05", 15},
};
// Three stars on each of an episode's fifteen levels.
const int32_t kEpisodeAchievements[4] = {4, 5, 6, 11};
constexpr int32_t kEpisodeLevels = 15;
// Fifteen levels with three stars each give 45, so this has to change together with
// kEpisodeLevels.
constexpr int32_t kFullEpisodeStars = 45;
constexpr int32_t kZenAchievement = 13;
constexpr int32_t kZenCount = 250;
constexpr int32_t kDepthAchievement = 12;
constexpr int32_t kDepthRecord = 1000;
// The value PanOf in cLevelEvents.cpp gives for x = 0: (0 - 800) / 1200.
constexpr float kInterfacePan = -0.6666667f;
// Results dialog layout: message y offset, button y offset, and the relaxed level's one button.
constexpr float kMessageOffset = 48.0f;
constexpr float kButtonOffset = 260.0f;
constexpr float kOneButtonOffset = 328.0f;

bool EndsWith(const cString& text, const char* tail)
{
    // The length is compared first, so Right is not asked for more characters than the text has.
    // With the tail "15", "level_2_15" matches and "level_3_16c" does not.
    const int32_t n = int32_t(std::char_traits<char>::length(tail));
    return text.Length() >= n && text.Right(n).IsEqualText(tail);
}

// Credits the achievement when it was not earned yet.
void Credit(cProfile* profile, int32_t number, bool& newAchievement)
{
    if (!profile)
        return;
    const cString name = cString::Concat("achievement", cString::FromInt(number, -2));
    // An achievement already held leaves newAchievement as it was. The flag is only ever raised
    // here, so one variable can gather the outcome of several calls.
    if (profile->GetAchievementState(name) != 0)
        return;
    profile->SetAchievementState(name, 1);
    newAchievement = true;
}
} // namespace

char cLevel::NameCharAt(const cString& name, int32_t i)
{
    // An index outside the name gives '\0', which callers can test as false, so short or empty
    // names need no length check of their own.
    return i >= 0 && i < name.Length() ? name.At(i) : '\0';
}

bool cLevel::IsPreviewName(const cString& name)
{
    // Index 6 is the first character after "level_", the place where "level_2_08" has its episode
    // digit.
    return NameCharAt(name, 6) == 'p';
}

bool cLevel::IsCutsceneName(const cString& name)
{
    return IsCutsceneLevelName(name);
}

int32_t cLevel::DepthOfDistance(float distance)
{
    // Single precision throughout: 4240 gives 299, not 300.
    const float scaled = distance * 3.0f;
    // One unit of depth is about 14.13 of distance: 1000 becomes 3000, then 70.75, and the result
    // is 70.
    const float depth = scaled * 0.023584904f;
    // The negated test also catches NaN, which fails both comparisons and gives 0. Values of two
    // thousand million or more are clamped with their sign, because converting a float outside the
    // range of int32_t is undefined.
    if (!(std::fabs(depth) < 2.0e9f))
        return depth > 0.0f ? 2000000000 : (depth < 0.0f ? -2000000000 : 0);
    return int32_t(depth);
}

// "level_2_08" gives episode "2" and number "8", "level_1_15" gives "1" and "15". A name too short
// for a part leaves that part empty, since both strings are cleared first.
void cLevel::TitleArguments(const cString& levelName, cString& episode, cString& number)
{
    episode.Clear();
    number.Clear();
    if (char digit = NameCharAt(levelName, 6))
        episode.AppendChar(digit);
    const char tens = NameCharAt(levelName, 8);
    const char ones = NameCharAt(levelName, 9);
    // A leading zero is dropped here, while the ones digit below is added even when it is zero, so
    // "10" stays whole.
    if (tens && tens != '0')
        number.AppendChar(tens);
    if (tens && ones)
        number.AppendChar(ones);
}

void cLevel::EndLevel()
{
    // Levels routed here earn no achievements and open no dialog.
    if (RouteWithoutResults())
        return;
    cProfile* profile = mLinks->GetProfile();
    bool newAchievement = false;
    for (const cLevelAchievement& entry : kLevelAchievements)
        if (mLevelName.IsEqualText(entry.level))
            Credit(profile, entry.number, newAchievement);
    // This has to come before CreditCollections: for level_e_01 it may raise MaxDepth, which the
    // depth achievement then reads. In the other order a new record of 1000 would be credited only
    // at the end of a later level.
    OpenResults();
    CreditCollections(profile, newAchievement);
    // One save covers all achievements credited in this call. The treasure page then takes the
    // place of the results, with the dialog page set as its return page so the player still gets
    // to the dialog opened above.
    if (newAchievement && profile)
    {
        profile->Save();
        mLinks->SetTreasureReturnPage(cMenuInterface::kPageDialog);
        mLinks->SetPage(cMenuInterface::kPageTreasure, cMenuInterface::kPageInGame);
        mLinks->PlaySound("sfx/treasure_appear", 1.0f, kInterfacePan, 1.0f, false);
    }
}

// Cut-scenes and previews lead on without a results dialog; true when the level was one of them.
bool cLevel::RouteWithoutResults()
{
    // Tested ahead of the general cut-scene rule because its next level is fixed and it goes on to
    // the credits, without reading the NextLevel property.
    if (mLevelName.IsEqualText("level_5_16c"))
    {
        mLinks->AppendNextLevelName("level_m_01");
        mLinks->SetPageAfterResults(cMenuInterface::kPageEpisodes);
        mLinks->SetPage(cMenuInterface::kPageTransition, cMenuInterface::kPageCredits);
        return true;
    }
    if (IsPreviewName(mLevelName))
    {
        mLinks->SetPage(cMenuInterface::kPageEpisodes, cMenuInterface::kPageInGame);
        return true;
    }
    if (IsCutsceneName(mLevelName))
    {
        mLinks->AppendNextLevelName(GetStringProperty("NextLevel"));
        // This cut-scene also hands on its NextLevel, but shows the episodes page where the others
        // go through the transition page.
        if (mLevelName.IsEqualText("level_3_16c"))
            mLinks->SetPage(cMenuInterface::kPageEpisodes, cMenuInterface::kPageInGame);
        else
            mLinks->SetPage(cMenuInterface::kPageTransition, cMenuInterface::kPageInGame);
        return true;
    }
    return false;
}

void cLevel::OpenResults()
{
    cPlayLinks& links = *mLinks;
    cProfile* profile = links.GetProfile();
    // The button count comes from the list, and the texts are then filled in by index, so the
    // order of the ids is the order of the buttons.
    auto open = [&](const cString& title, const cString& message, std::initializer_list<const char*> buttons,
                    float buttonOffset)
    {
        links.OpenDialog(cMenuInterface::kDialogResults, title, message, int32_t(buttons.size()),
                         kMessageOffset, buttonOffset, 0.0f);
        int32_t index = 0;
        for (const char* id : buttons)
            links.SetDialogButton(index++, GetText(id), 1);
    };
    cString episode, number;
    TitleArguments(mLevelName, episode, number);
    const cString completed = GetFormattedText("GUI_LEVELCOMPLETED", episode, number);
    const cString blank = " ";
    const cString& next = GetStringProperty("NextLevel");
    // A run ends either by where NextLevel points or by the level's own number, so "level_2_15"
    // counts whatever its NextLevel says.
    const bool lastOfRun =
        next.IsEqualText("level_m_01") || next.IsEqualText("level_map") || EndsWith(mLevelName, "15");
    if (!lastOfRun)
    {
        // The dialog opens as completed first. The level's state is read only after
        // ShowLevelResult, and a state below 1 opens the dialog again with the failure texts.
        open(completed, blank, {"GUI_NEXTLEVEL", "GUI_PLAYAGAIN", "GUI_LEVELSELECT"}, kButtonOffset);
        links.ShowLevelResult();
        // Episode 5 passes without a look at its state, and so does any level played without a
        // profile.
        const bool passed = episode.IsEqualText("5") || !profile || profile->GetLevelState(mLevelName) >= 1;
        if (passed)
            links.SetDialogButton(0, GetText("GUI_NEXTLEVEL"), 1);
        else
        {
            open(GetText("GUI_LEVELFAILED"), GetText("GUI_NOSTARS"),
                 {"GUI_NEXTLEVEL", "GUI_PLAYAGAIN", "GUI_LEVELSELECT"}, kButtonOffset);
            // Opening the dialog again has set this button with 1, so the 0 must follow that call.
            links.SetDialogButton(0, GetText("GUI_NEXTLEVEL"), 0);
        }
        return;
    }
    // The last levels of episodes 3 and 4 lead to their cut-scenes: the epilogue and the story's end.
    if (EndsWith(mLevelName, "15") && !mLevelName.IsEqualText("level_3_15") &&
        !mLevelName.IsEqualText("level_4_15"))
    {
        open(completed, blank, {"GUI_LEVELSELECT", "GUI_PLAYAGAIN"}, kButtonOffset);
        links.ShowLevelResult();
    }
    else if (mLevelName.IsEqualText("level_e_01"))
    {
        const int32_t depth = DepthOfDistance(mEndlessDistance);
        // The score is submitted even without a profile and even when it is no record.
        links.SubmitScore(depth);
        const char* messageId = "GUI_BLESS_END";
        // Only a strictly greater depth is a record: with 500 stored, another 500 keeps the plain
        // message and saves nothing.
        if (profile && float(depth) > profile->GetProperty("MaxDepth"))
        {
            profile->SetProperty("MaxDepth", float(depth));
            profile->Save();
            messageId = "GUI_BLESS_END_HI";
        }
        open(GetText("GUI_TIMEUP"), GetFormattedText(messageId, cString::FromInt(depth, 1)),
             {"GUI_LEVELSELECT", "GUI_PLAYAGAIN"}, kButtonOffset);
    }
    else if (mLevelName.IsEqualText("level_d_01"))
    {
        open(GetText("GUI_LEVELCOMPLETED2"), blank, {"GUI_CONTINUEGAME"}, kOneButtonOffset);
        links.ShowLevelResult();
    }
    else
    {
        // Reached by level_3_15 and level_4_15, and by any other level not named above whose
        // NextLevel is "level_m_01" or "level_map".
        open(completed, blank, {"GUI_EPILOGUE", "GUI_PLAYAGAIN"}, kButtonOffset);
        links.ShowLevelResult();
    }
}

// The episode, relaxed and depth achievements, looked up in every level's end.
void cLevel::CreditCollections(cProfile* profile, bool& newAchievement)
{
    if (!profile)
        return;
    for (int32_t e = 1; e <= 4; ++e)
    {
        int32_t stars = 0;
        for (int32_t n = 1; n <= kEpisodeLevels; ++n)
        {
            // The name must come out in the form of the level table above: episode 1, level 5 is
            // "level_1_05".
            const cString name =
                cString::Concat("level_", cString::FromInt(e, 1)) + "_" + cString::FromInt(n, -2);
            stars += profile->GetLevelState(name);
        }
        // The states are summed as stars, so 44 of 45 is not enough. Episodes count from 1 and the
        // table from 0: episode 4 takes entry 3, achievement 11.
        if (stars >= kFullEpisodeStars)
            Credit(profile, kEpisodeAchievements[e - 1], newAchievement);
    }
    // Both counters are looked up after every level with results, so a threshold passed in an
    // earlier level is still credited. Reaching the threshold exactly is enough.
    if (profile->GetProperty("ZenCounter") >= float(kZenCount))
        Credit(profile, kZenAchievement, newAchievement);
    if (profile->GetProperty("MaxDepth") >= float(kDepthRecord))
        Credit(profile, kDepthAchievement, newAchievement);
}
