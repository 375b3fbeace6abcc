// MenuPlay.cpp -- the in-game page and the play dialogs as far as the page machine needs them
//
// The page setup clears the other pages away and hands the mouse to the HUD; the power-up offer,
// the cut-scene texts, the play dialogs' buttons and the level results come with their own files.
#include "gui/cFader.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

void cMenuInterface::SetupInGame()
{
    BuildWidgets();
    ScheduleNotification(GetText("GUI_PLAY"), GetText("STORE_NOTIFICATION"), 1440);
    MoveTo(mLevels.storeTitle, places::kTitleAbove, 1.0f, 0.0f, true);
    MoveTo(mEpisodes.titles[0], places::kTitleAbove, 1.5f, 0.0f, true);
    MoveTo(mEpisodes.titles[1], places::kTitleBelow, 1.5f, 0.0f, true);
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
    CloseDialog();
    if (mIntro.legal)
        FadeText(mIntro.legal, 0x00FFFFFF, 3.0f);
    if (mIntro.companyLogo)
        mIntro.companyLogo->FadeColour(0x00FFFFFF, 1.5f);
    if (mIntro.whiteCover)
        mIntro.whiteCover->FadeOut(3.0f);
    SetIgnoreMouse(true);
}

void cMenuInterface::OnInGameEvent(cInterfaceObject*, int, float, float) {}
void cMenuInterface::StepOffer(float) {}
void cMenuInterface::StepInGame(float) {}
