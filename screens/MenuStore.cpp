// MenuStore.cpp -- the store page: its title, the star coins, and the way back to the page that opened it
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

// Brings in the store page and handles its two corner buttons. The setup sends the plates of the
// other pages to their rest places, closes any dialog and shows the title, the corners and, when
// coming from play, the coin display. Clicks then either open the options or leave for
// mStoreReturnPage. Code that opens the store sets that field before changing the page, as
// OnResultsClick and OnUnlockButton do.
void cMenuInterface::SetupStore()
{
    const bool fromPlay = mPreviousPage == kPageInGame || mPreviousPage == kPageDialog;
    // 1. to 3.
    BuildWidgets();
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    MoveTo(mLevels.storeTitle, places::kTitleShown, 1.0f, 0.5f);
    // 4.
    if (fromPlay)
        PutAt(mShared.storePlate, places::kStorePlateRest);
    MoveTo(mShared.storePlate, places::kStorePlateRest, 1.0f, 0.0f, true);
    // 5. and 6.
    MoveTo(mMain.gobletButton, places::kGobletRest, 1.0f);
    MoveTo(mMain.leaderboardButton, places::kLeaderboardRest, 1.0f);
    // The store can be entered from a dialog, such as the results or the unlock offer, which must
    // not stay over the page.
    CloseDialog();
    SendEpisodesAway(true, false);
    // A running offer waits off the screen: the in-game page brings it back with its time.
    if (mShared.offerPanel)
        PutAt(mShared.offerPanel, places::kOfferRest);
    // 7.
    mLevels.nameLine->SetFrozen(true);
    FadeText(mShared.version, 0x00000000, 1.0f);
    FadeText(mLevels.zenText, 0x00FFFFFF, 1.0f);
    MoveTo(mMain.gobletButton, places::kGobletRest, 1.0f);
    MoveTo(mMain.leaderboardButton, places::kLeaderboardRest, 1.0f);
    MoveTo(mMain.playPlate, places::kPlayPlateRest, 1.0f);
    // 8.
    MoveTo(mShared.leftCorner, places::kLeftCornerShown, 1.0f);
    mShared.mainCornerButton->SetCaption(GetText("GUI_BACK"));
    ShowOptionsCorner();
    // 9.
    if (fromPlay)
        MoveCoinDisplayIn(true);
}

void cMenuInterface::OnStoreEvent(cInterfaceObject* sender, int code, float, float)
{
    if (code != Click)
        return;
    if (sender == mShared.optionsCornerButton)
        OpenOptionsDialog("GUI_OK");
    else if (sender == mShared.mainCornerButton)
    {
        const int32_t back = mStoreReturnPage;
        if (back == kPageInGame)
        {
            // Only a return to play needs the plate at its in-game place and the level running
            // again; both are done before the page changes.
            PutAt(mShared.storePlate, places::kStorePlateInGame);
            mHost->SetLevelPaused(false);
        }
        SetPage(back, kPageInGame);
    }
}
