// MenuCredits.cpp -- the credits page: two columns of names, the makers' logos, a pulsing prompt

#include "graphics/ColorFunctions.h"
#include "graphics/cSprite.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

namespace
{
// Both colours have zero alpha, so the columns are built invisible and show only once SetupCredits
// fades them in.
constexpr cTextLook kColumnLook{"menufont_01", 48, 48, 0, 1, 0x00FFFFFF, 0x00FFFFFF, -0.3f};
// Right column, then left: text id and the x of its rectangle.
struct cColumnRow
{
    const char* text;
    float x;
};
// The rectangles are as wide as the menu, so x shifts a whole screen width: at 1600 wide, 400 puts
// the middle of the right column at 1200 and -400 puts the left one's at 400.
constexpr cColumnRow kColumns[2] = {{"CR_MORVANEGAMES", 400}, {"CR_FELDANE", -400}};
} // namespace

void cMenuInterface::BuildCredits()
{
    const float w = Width();
    mMain.creditsPlate = MakeImage(this, "CreditsPlate", "gui/menu/menu_text", places::kCreditsTitleRest.X(w),
                                   places::kCreditsTitleRest.y);
    MakePlateTitle(mMain.creditsPlate, GetText("GUI_CREDITS"));
    for (int32_t i = 0; i < 2; ++i)
    {
        mMain.creditColumns[i] = MakeText(this, i == 0 ? "CreditsRight" : "CreditsLeft", kColumnLook,
                                          GetText(kColumns[i].text), kColumns[i].x, 256, w, 1200);
        mMain.creditColumns[i]->SetFrozen(true);
    }
}

// Works directly on the columns and logos, so the widgets must have been built before this page is
// set up.
void cMenuInterface::SetupCredits()
{
    // 1.
    SendMainMenuAway();
    // 2.
    CloseDialog();
    // 3.
    for (cText* column : mMain.creditColumns)
        FadeText(column, 0xFFFFFFFF, 1.0f);
    FadeText(mShared.version, 0xFFFFFFFF, 1.0f);
    // 4.
    for (cSprite* logo : mIntro.makerLogos)
    {
        logo->SetVisible(true);
        // Starts each logo from transparent white, so the fade begins at nothing whatever colour
        // the intro left on it.
        logo->SetColor(0x00FFFFFF);
        logo->StartColorFade(0xFFFFFFFF, 1.0f);
    }
    // 5.
    SetIgnoreMouse(false);
}

void cMenuInterface::StepCredits()
{
    PulseClickPrompt(mMenuClock, 1100.0f);
}

// A click on any sender leaves the page, since the sender is not looked at.
void cMenuInterface::OnCreditsEvent(cInterfaceObject*, int code, float, float)
{
    if (code != Click)
        return;
    mMain.starTotal->FadeColours(0x00FFFFFF, 0x00808080, 0.5f);
    for (cText* column : mMain.creditColumns)
        FadeText(column, 0x00FFFFFF, 1.0f);
    FadeText(mShared.version, 0x00FFFFFF, 1.0f);
    for (cSprite* logo : mIntro.makerLogos)
        logo->StartColorFade(0x00FFFFFF, 1.0f);
    MoveTo(mMain.creditsPlate, places::kCreditsTitleRest, 1.0f);
    // Goes back to the page kept in mDialogReturnPage, which must be set before the credits are
    // entered.
    SetPage(mDialogReturnPage, kPageInGame);
}
