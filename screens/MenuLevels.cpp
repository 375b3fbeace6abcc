// MenuLevels.cpp -- the level choice page: the grid of an episode's levels with their stars, the zen panel
#include <algorithm>

#include "game/WholeNumber.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "kernel/cVector3.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

namespace
{
// Shows one episode's levels as a grid of buttons, or a single play button for the endless and
// relaxed episodes. BuildLevelChoice makes the widgets once for use by whichever episode is
// chosen, so SetupLevels and ShowLevelButton must set again whatever differs between episodes.
// What is open and how many stars show comes from the profile and the catalogue through mHost. A
// click stores the level in mNextLevelName and starts the transition chain, while hovering shows
// the level's name.
constexpr cTextLook kNameLineLook{"menufont_01", 64, 64, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0};
constexpr cTextLook kZenLook{"menufont_01", 64, 72, 0, 1, 0x00FFFFFF, 0x00FFFFFF, 0};
constexpr cButtonLook kLevelLook{
    "gui/menu/level_button", "taskfont_01", 80, 0xFFFFFFFF, 0xFF808080, 3, 0, -24};
constexpr const char* kEpisodeTitles[cMenuInterface::kEpisodeCount] = {
    "ZIRARO2_EPISODE_01", "ZIRARO2_EPISODE_02", "ZIRARO2_EPISODE_03",
    "ZIRARO2_EPISODE_04", "ZIRARO2_EPISODE_05", "ZIRARO2_EPISODE_06",
};
// Counts of finished relaxed levels that reach each zen rank.
constexpr int32_t kZenRanks[19] = {0,  1,  3,  5,   10,  20,  30,  40,  50, 60,
                                   70, 80, 90, 100, 125, 150, 175, 200, 250};
// The endless and relaxed episodes show one button, the middle of the second row.
constexpr int32_t kSingleButton = 12;
constexpr int32_t kDailyZenCoins = 10;

bool IsSingleLevelEpisode(int32_t episode)
{
    return episode == cMenuInterface::kEndlessEpisode || episode == cMenuInterface::kZenEpisode;
}

// Any episode other than the endless one gets the relaxed level, so callers check
// IsSingleLevelEpisode first.
cString SingleLevelName(int32_t episode)
{
    return episode == cMenuInterface::kEndlessEpisode ? "level_e_01" : "level_d_01";
}
} // namespace

// Counts the thresholds that counter has reached. A counter of 12 passes 0, 1, 3, 5 and 10 and
// gives rank 5; 0 already gives rank 1, and 250 or more gives 19. A negative counter gives 0.
int32_t cMenuInterface::ZenRank(int32_t counter)
{
    int32_t rank = 0;
    for (int32_t threshold : kZenRanks)
        if (threshold <= counter)
            ++rank;
    return rank;
}

// Creates the widgets at their rest places or hidden, with a blank where the text depends on the
// episode. SetupLevels fills them in later.
void cMenuInterface::BuildLevelChoice()
{
    const float w = Width();
    // Named "Back...", under a dialog's panel (see BuildMainMenu).
    mLevels.title = MakeImage(this, "BackLevelTitle", "gui/menu/menu_text", places::kTitleAbove.X(w),
                              places::kTitleAbove.y);
    mLevels.title->SetFrozen(true);
    mLevels.titleText = MakePlateTitle(mLevels.title, " ");
    mLevels.nameLine = MakeText(this, "BackLevelNameLine", kNameLineLook, " ", 0, 1000, w, 72);
    mLevels.nameLine->SetFrozen(true);
    mLevels.zenText = MakeText(this, "BackZenPanelText", kZenLook, " ", 0, 250, w, 500);
    for (int32_t n = 0; n < kLevelButtons; ++n)
    {
        const cMenuPlace rest = places::LevelPlateRest(n);
        ciImagePanel* plate = MakeImage(this, ("BackLevelPlate" + cString::FromInt(n)).CStr(),
                                        "gui/menu/level_bg", rest.X(w), rest.y);
        plate->SetFrozen(true);
        mLevels.plates[n] = plate;
        mLevels.buttons[n] = MakeButton(plate, "Button", kLevelLook, cString::FromInt(n + 1), this, 0, 0);
        // The three star images share the plate's origin; ShowLevelButton decides how many of them
        // are hidden.
        for (int32_t c = 0; c < 3; ++c)
        {
            const cString star = "gui/menu/level_star_0" + cString::FromInt(c + 1);
            mLevels.stars[n][c] = MakeImage(plate, "Star", star.CStr(), 0, 0);
        }
    }
}

// Clears away the other pages' groups, then brings in the grid. BuildWidgets has to come first
// because the lines after it use the widgets directly.
void cMenuInterface::SetupLevels()
{
    const int32_t e = mChosenEpisode;
    const bool single = IsSingleLevelEpisode(e);
    // 1. and 2.
    BuildWidgets();
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    if (mPreviousPage == kPageDialog)
        PutAt(mShared.storePlate, places::kStorePlateRest);
    else
        MoveTo(mShared.storePlate, places::kStorePlateRest, 1.0f);
    MoveTo(mShared.offerPanel, places::kOfferRest, 1.0f);
    // The offer panel is being sent away, so the offer it showed is cleared with it.
    mOfferedPowerUp = -1;
    mOfferPrice = 0;
    mOfferTimer = 0.0f;
    // 3. The day's first visit refills the relaxed level's coins and writes the date.
    const cString today = GetDateKey();
    if (today != mHost->GetProfileText("LastZenDate"))
    {
        // The main menu sets a smaller allowance while the stored date is old. Writing the date
        // here ends that, and later visits on the same day keep whatever number of coins is left.
        mHost->SetProfileText("LastZenDate", today);
        mHost->SetProfileNumber("ZenCoinsLeft", float(kDailyZenCoins));
        mHost->SaveProfile();
    }
    // 4. and 5.
    MoveTo(mMain.gobletButton, places::kGobletRest, 1.0f);
    MoveTo(mMain.leaderboardButton, places::kLeaderboardRest, 1.0f);
    CloseDialog();
    MoveTo(mShared.leftCorner, places::kLeftCornerShown, 1.0f);
    mShared.mainCornerButton->SetCaption(GetText("GUI_BACK"));
    ShowOptionsCorner();
    // 6.
    SendEpisodesAway(true, true);
    MoveCoinDisplayOut();
    // 7.
    for (int32_t n = 0; n < kLevelButtons; ++n)
    {
        // All plates are sent to rest before ShowLevelButton brings out those in use; in the other
        // order the shown ones would be sent away again. The last argument falls by row: 0.75 for
        // buttons 0 to 4, 0.5 for 5 to 9, 0.25 for 10 to 14.
        MoveTo(mLevels.plates[n], places::LevelPlateRest(n), 1.0f, 0.75f - 0.25f * float(n / 5));
        mLevels.buttons[n]->SetImage(single ? "gui/menu/level_button" : "gui/menu/level_button_p");
    }
    // 8.
    if (e == kZenEpisode)
    {
        mLevels.zenText->SetText(ZenPanelText());
        FadeText(mLevels.zenText, 0xFFFFFFFF, 1.0f);
    }
    // 9.
    for (int32_t n = 0; n < kLevelButtons; ++n)
        ShowLevelButton(n);
    // 10.
    mLevels.titleText->SetText(GetText(kEpisodeTitles[std::clamp(e, 0, kEpisodeCount - 1)]));
    MoveTo(mLevels.title, places::kTitleShown, 1.5f);
}

// Sets one button for the chosen episode: place, caption, enabled state and stars. In a
// single-level episode the plates other than kSingleButton get no move here and stay on their way
// to rest.
void cMenuInterface::ShowLevelButton(int32_t n)
{
    const int32_t e = mChosenEpisode;
    const bool single = IsSingleLevelEpisode(e);
    cButton* button = mLevels.buttons[n];
    const cString own = GridLevelName(e, n);
    // 9.1
    const bool shown = !single || n == kSingleButton;
    // This button alone changes its caption between kinds of episode, so "13" has to be put back
    // after it has read as play.
    if (n == kSingleButton)
        button->SetCaption(single ? GetText("GUI_PLAY") : cString::FromInt(n + 1));
    if (shown)
        MoveTo(mLevels.plates[n], places::LevelPlateShown(n), 1.0f, 0.25f * float(n / 5));
    // 9.2 A level opens once the one before it is finished.
    const bool theSingle = single && n == kSingleButton;
    // The first level, the single button and episodes after the endless one need no finished
    // predecessor. The test on n == 0 also keeps the lookup below from asking for level -1.
    bool enabled = n == 0 || theSingle || e > kEndlessEpisode;
    if (!enabled)
        enabled = mHost->GetLevelState(GridLevelName(e, n - 1)) != 0;
    // 9.3
    if (!theSingle && !mHost->HasCatalogueLevel(own))
        enabled = false;
    // A level missing from the catalogue ends up disabled even when its predecessor is finished.
    // The single button is exempt, as its level has a name outside the grid's scheme.
    button->SetEnabled(enabled);
    // 9.4
    const int32_t stars = mHost->GetLevelState(own);
    // With 2 stars, images 0 and 1 show and image 2 is hidden; with 0 all three are hidden.
    for (int32_t c = 0; c < 3; ++c)
        mLevels.stars[n][c]->SetFrozen(stars <= c);
}

// Builds the text from the profile's counters, which are stored as floats and made whole first.
// The rank yields a text id, which needs its own lookup before it can be shown.
cString cMenuInterface::ZenPanelText()
{
    const int32_t counter = WholeNumber(mHost->GetProfileNumber("ZenCounter"));
    const int32_t coinsLeft = WholeNumber(mHost->GetProfileNumber("ZenCoinsLeft"));
    const cString coinLine = coinsLeft != 0 ? GetFormattedText("ZEN_MOBILECOIN", cString::FromInt(coinsLeft))
                                            : GetFormattedText("ZEN_NOMOBILECOIN");
    const cString rankId = "ZENRANK_" + cString::FromInt(ZenRank(counter), -2);
    return GetText("ZENRANK") + "\n\n" + cString::FromInt(counter) + " #Ca#ca } #C0#c0\n" + GetText(rankId) +
           "\n\n" + coinLine;
}

// In a single-level episode the result does not depend on n.
cString cMenuInterface::LevelOfButton(int32_t n) const
{
    return IsSingleLevelEpisode(mChosenEpisode) ? SingleLevelName(mChosenEpisode)
                                                : GridLevelName(mChosenEpisode, n);
}

// Finds the grid button that sent the event, with n left at -1 for other senders. Enter and leave
// change the name line alone; clicks go on to the corners and the levels.
void cMenuInterface::OnLevelsEvent(cInterfaceObject* sender, int code, float, float)
{
    int32_t n = -1;
    for (int32_t i = 0; i < kLevelButtons; ++i)
        if (sender == mLevels.buttons[i])
            n = i;
    if (n >= 0 && code == MouseEnter)
    {
        // 1. A missing level hides the line rather than keep a stale name.
        const cString level = LevelOfButton(n);
        const cString nameText =
            mHost->HasCatalogueLevel(level) ? mHost->GetCatalogueText(level, "NameText") : cString();
        // The catalogue can hold "NONE" in place of a text id, which counts as having no name.
        const bool named = !nameText.IsEmpty() && nameText != "NONE";
        if (named)
            mLevels.nameLine->SetText(GetText(nameText));
        mLevels.nameLine->SetFrozen(!named);
        return;
    }
    if (n >= 0 && code == MouseLeave)
    {
        mLevels.nameLine->SetFrozen(true);
        return;
    }
    if (code != Click)
        return;
    if (sender == mShared.optionsCornerButton)
        OpenOptionsDialog("GUI_BACK");
    else if (sender == mShared.mainCornerButton)
        SetPage(kPageEpisodes, kPageInGame);
    else if (n >= 0)
    {
        // Stored before the page changes, because the loading page reads the name later. The page
        // argument makes the in-game page follow once the level is in.
        mNextLevelName = LevelOfButton(n);
        SetPage(kPageTransition, kPageInGame);
    }
}
