// MenuMain.cpp -- the main menu page: title, star total, play, and the quit and options corners
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

namespace
{
// Sets up the main menu and the pieces it shares with other pages: the coin display, the options
// corner and the opening of the options dialog. BuildMainMenu creates the widgets out of the way
// or transparent, and SetupMainMenu slides and fades them in after lifting the black screen left
// by the transition. Clicks lead to the episode page or to a dialog, for which mDialogReturnPage
// records where to come back to.
constexpr cTextLook kStarTotalLook{"menufont_01", 64, 64, 0, 1, 0x00FFFFFF, 0x00808080, 0};
constexpr cButtonLook kPlayLook{
    "gui/menu/menu_button_a_02", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0};
constexpr cButtonLook kSideLook[2] = {
    {"gui/menu/goblet_button_01", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 0, 144, 0},
    {"gui/menu/leaderboard_button_01", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 0, 144, 0},
};
// The star total counts every story level of episodes 1 to 5.
constexpr int32_t kStarEpisodes = 5;
constexpr int32_t kLevelsPerEpisode = 15;
constexpr int32_t kDailyZenCoinsOnMenu = 3;
} // namespace

void cMenuInterface::BuildMainMenu()
{
    const float w = Width();
    // The menu's children draw (and take the pointer) in name order: the page's names begin with "Back"
    // and so sort before the dialog's panel, which comes in over them while they fade or slide away.
    mMain.title = MakeImage(this, "BackTitle", "gui/menu/title", w / 2.0f - 512.0f, 370.0f);
    // Starts transparent, so the title stays unseen until SetupMainMenu fades it in.
    mMain.title->SetColour(0x00FFFFFF);
    mMain.starTotal = MakeText(this, "BackStarTotal", kStarTotalLook, " ", 0, 1100, w, 72);
    mMain.playPlate = MakeImage(this, "BackPlayPlate", "gui/menu/menu_button_a_01",
                                places::kPlayPlateRest.X(w), places::kPlayPlateRest.y);
    // The button is a child of the plate, so moving the plate carries it along; moves are
    // therefore given to the plate.
    mMain.playButton = MakeButton(mMain.playPlate, "PlayButton", kPlayLook, GetText("GUI_PLAY"), this, 0, 0);
    mMain.gobletButton = MakeButton(this, "GobletButton", kSideLook[0], " ", this, places::kGobletRest.X(w),
                                    places::kGobletRest.y);
    mMain.leaderboardButton = MakeButton(this, "LeaderboardButton", kSideLook[1], " ", this,
                                         places::kLeaderboardRest.X(w), places::kLeaderboardRest.y);
}

// Refreshes everything that may have changed since the last visit, such as stars, coins and
// captions. BuildWidgets must run first, as the widgets are used without a null test.
void cMenuInterface::SetupMainMenu()
{
    // 1. to 3.
    BuildWidgets();
    mHost->FadeScreen(0x00000000, 0.5f);
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    // 4.
    if (mHost->HasProfile())
    {
        // A level without a stored state counts as 0. Without a profile this block is skipped and
        // the total keeps the transparent colour it was built with.
        int32_t sum = 0;
        for (int32_t e = 0; e < kStarEpisodes; ++e)
            for (int32_t l = 0; l < kLevelsPerEpisode; ++l)
                sum += mHost->GetLevelState(GridLevelName(e, l));
        mMain.starTotal->SetText("#Ca#ca } #C0#c0 " + cString::FromInt(sum) + "/180");
        mMain.starTotal->FadeColours(0xFFFFFFFF, 0xFF808080, 3.0f);
    }
    // 5. The day's first visit grants the menu's allowance; the level choice writes the date.
    if (GetDateKey() != mHost->GetProfileText("LastZenDate"))
    {
        // The date is left unwritten, so each visit before the level choice sets the number back
        // to 3 rather than adding to it. The first visit to the level choice then replaces it with
        // its own allowance.
        mHost->SetProfileNumber("ZenCoinsLeft", float(kDailyZenCoinsOnMenu));
        mHost->SaveProfile();
    }
    // 6. and 7.
    MoveTo(mShared.storePlate, places::kStorePlateRest, 1.0f);
    MoveCoinDisplayIn(false);
    // 8.
    MoveTo(mShared.leftCorner, places::kLeftCornerShown, 1.0f, 2.0f);
    cButtonStyle quit;
    quit.caption = GetText("GUI_QUIT");
    quit.fontName = "menufont_01";
    quit.textSize = 61.6f;
    quit.look = cButton::ImageLook;
    quit.behaviour = cButton::Push;
    quit.baseColour = 0xFFFFFFFF;
    quit.textColour = 0xFFFFFFFF;
    quit.letterSpacing = 0.0f;
    // The level choice uses this same corner button with a back caption, so the quit caption has
    // to be put back on each visit.
    mShared.mainCornerButton->ApplyStyle(quit);
    // 9. to 12.
    MoveTo(mShared.rightCorner, places::kRightCornerShown, 1.0f, 2.0f);
    mShared.optionsCornerButton->SetCaption(GetText("GUI_OPTIONS"));
    MoveTo(mMain.playPlate, places::kPlayPlateShown, 1.0f, 1.5f);
    mMain.title->FadeColour(0xFFFFFFFF, 3.0f);
    // The transition and level load pages switched the mouse off; without this line the menu would
    // not answer clicks.
    SetIgnoreMouse(false);
}

// With fromRightEdge the display first jumps to the right edge and slides in from there. Otherwise
// it sets off from wherever it is. The amount is written anew each time, so it is current when the
// display arrives.
void cMenuInterface::MoveCoinDisplayIn(bool fromRightEdge)
{
    if (fromRightEdge)
    {
        PutAt(mShared.coinIcon, places::kCoinIconRightEdge);
        PutAt(mShared.coinCounter, places::kCoinCounterRightEdge);
    }
    MoveTo(mShared.coinIcon, places::kCoinIconShown, 1.5f);
    MoveTo(mShared.coinCounter, places::kCoinCounterShown, 1.5f);
    mShared.coinCounter->SetText(StarCoinText());
}

void cMenuInterface::ShowOptionsCorner()
{
    MoveTo(mShared.rightCorner, places::kRightCornerShown, 1.0f);
    mShared.optionsCornerButton->SetCaption(GetText("GUI_OPTIONS"));
}

// Leaves the display at the right edge, which is a different place from the rest position used by
// the transition.
void cMenuInterface::MoveCoinDisplayOut()
{
    MoveTo(mShared.coinIcon, places::kCoinIconRightEdge, 1.5f);
    MoveTo(mShared.coinCounter, places::kCoinCounterRightEdge, 1.5f);
}

// Opens the same dialog for several pages, with the second button's caption chosen by the caller.
// That button applies the settings and returns; the first leads to the credits.
void cMenuInterface::OpenOptionsDialog(const char* secondButton)
{
    // Must be read before OpenDialog, because mPage is kPageDialog while the dialog is up.
    mDialogReturnPage = mPage;
    OpenDialog(kDialogOptions, GetText("GUI_OPTIONS"), " ", 2, 0.0f, 448.0f);
    SetDialogButton(0, GetText("GUI_CREDITS"), true);
    SetDialogButton(1, GetText(secondButton), true);
}

// Reacts to clicks alone. A sender that matches none of the three buttons is ignored.
void cMenuInterface::OnMainMenuEvent(cInterfaceObject* sender, int code, float, float)
{
    if (code != Click)
        return;
    if (sender == mShared.optionsCornerButton)
        OpenOptionsDialog("GUI_BACK");
    else if (sender == mMain.playButton)
        SetPage(kPageEpisodes, kPageInGame);
    else if (sender == mShared.mainCornerButton)
    {
        // Quitting sends both corners away, while the options dialog leaves them where they are.
        // SetupMainMenu brings them back on return.
        MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
        MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
        mDialogReturnPage = kPageMainMenu;
        OpenDialog(kDialogQuit, GetText("GUI_QUIT"), GetText("GUI_QUITSURE"), 2, 0.0f, 448.0f);
        SetDialogButton(0, GetText("GUI_QUIT"), true);
        SetDialogButton(1, GetText("GUI_CANCEL"), true);
    }
}
