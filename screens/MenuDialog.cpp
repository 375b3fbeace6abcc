// MenuDialog.cpp -- the dialog frame: the popup, its opening and closing, the dialog page and its routing
#include <algorithm>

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
constexpr cTextLook kTitleLook{"menufont_02", 60, 60, 0, 1, 0xFF404000, 0xFF202010, 0};
// The message starts with zero alpha because it stays in place and is hidden by colour; the title
// can be opaque, as its plate carries it out of view.
constexpr cTextLook kMessageLook{"menufont_02", 56, 64, 0, 1, 0x00404000, 0x00202010, -0.07f};
constexpr cButtonLook kButtonLook{
    "gui/menu/menu_button_a_02", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0};
// The shown and hidden pairs differ in alpha alone, so the text fades without changing hue.
constexpr cColor kMessageShown[2] = {0xFF404000, 0xFF202010};
constexpr cColor kMessageHidden[2] = {0x00404000, 0x00202010};
constexpr float kMessageY = 400.0f;
// Added to a plate's row to hide it: a plate whose row is at 300 waits at 1300.
constexpr float kButtonsOffScreen = 1000.0f;
} // namespace

// Builds each part in its hidden state, by place or by alpha. OpenDialog later moves and fades the
// same widgets, and CloseDialog sends them back, so the hidden values here and there have to
// agree.
void cMenuInterface::BuildDialog()
{
    const float w = Width();
    // The menu's children draw in name order: the panel's name sorts before the message, buttons,
    // stars (dark before lit) and title plate that stand on it.
    mDialog.panel = MakeImage(this, "DialogBack", "gui/main/pause_panel", w / 2.0f - 400.0f, -150.0f);
    mDialog.panel->SetSize(800, 1600);
    mDialog.panel->SetColour(0x00FFFFFF);
    mDialog.panel->SetFrozen(true);

    mDialog.titlePlate = MakeImage(this, "DialogTitlePlate", "gui/menu/menu_text",
                                   places::kDialogTitleRest.X(w), places::kDialogTitleRest.y);
    mDialog.titlePlate->SetFrozen(true);
    // The title is a child of its plate and travels with it, so only the plate is ever moved.
    mDialog.title = MakeText(mDialog.titlePlate, "Title", kTitleLook, " ", 0, 44, 512, 72);
    mDialog.title->SetMaxWidth(kPlateTitleWidth);

    mDialog.message =
        MakeText(this, "DialogMessage", kMessageLook, " ", w / 2.0f - 325.0f, kMessageY, 650, 350);
    mDialog.message->SetFrozen(true);

    for (int32_t i = 0; i < kDialogButtons; ++i)
    {
        const cString plateName = "DialogPlate" + cString::FromInt(i);
        ciImagePanel* plate =
            MakeImage(this, plateName.CStr(), "gui/menu/menu_button_a_01", places::kDialogPlateColumn.X(w),
                      places::DialogRow(i) + kButtonsOffScreen);
        plate->SetFrozen(true);
        mDialog.plates[i] = plate;
        // The button sits at 0, 0 on its plate and follows it; opening and closing move the plates
        // alone.
        mDialog.buttons[i] =
            MakeButton(plate, "Button", kButtonLook, "Button" + cString::FromInt(i), this, 0, 0);
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const cMenuPlace star = places::DialogStar(i);
        mDialog.darkStars[i] = MakeImage(this, "DialogStarDark", "gui/main/task_star", star.X(w), star.y);
        mDialog.darkStars[i]->SetColour(0x00000000);
        mDialog.darkStars[i]->SetFrozen(true);
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const cMenuPlace star = places::DialogStar(i);
        // Lit stars take the same places as the dark ones, so a lit star covers its dark twin once
        // it is faded in.
        mDialog.litStars[i] = MakeImage(this, "DialogStarLit", "gui/main/task_star", star.X(w), star.y);
        mDialog.litStars[i]->SetColour(0x00FFFFFF);
        mDialog.litStars[i]->SetFrozen(true);
    }
}

// Fills the popup, starts its movements and then asks for the dialog page. The captions are not
// touched here, so a caller sets them with SetDialogButton afterwards.
void cMenuInterface::OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                                float messageOffset, float buttonOffset)
{
    // Must come first: everything below uses the widgets, and a notice may be opened before any
    // page has built them.
    BuildWidgets();
    const float w = Width();
    // Keeps the count within the plates that exist; -1 becomes 0, which leaves every plate off
    // screen.
    buttons = std::clamp(buttons, 0, kDialogButtons);
    // 1.
    if (kind == kDialogOptions)
    {
        PrepareOptionsDialog();
        PutAt(mShared.storePlate, places::kStorePlateRest);
    }
    // 2.
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
    // 3.
    mDialog.title->SetText(title);
    mDialog.message->SetText(message);
    // 4.
    mDialog.message->SetLocation(w / 2.0f - 325.0f, kMessageY + messageOffset);
    mDialog.message->FadeColours(kMessageShown[0], kMessageShown[1], 1.0f);
    // 5. and 6.
    MoveTo(mDialog.titlePlate, places::kDialogTitleShown, 1.0f);
    mDialog.panel->FadeColour(0xFFFFFFFF, 0.5f);
    // 7.
    for (int32_t i = 0; i < kDialogButtons; ++i)
    {
        // With 2 buttons and an offset of 256, plates 0 and 1 go to 256 below their rows, and the
        // plates from 2 on go to 1000 below theirs.
        const float y = places::DialogRow(i) + (i < buttons ? buttonOffset : kButtonsOffScreen);
        mDialog.plates[i]->MoveTo(places::kDialogPlateColumn.X(w), y, 1.0f, 0.0f, EaseOut, false);
    }
    // 8. The count and the offset stay, for the treasure room to restore the popup.
    mDialogKind = kind;
    if (kind == kDialogResults)
    {
        // The opening time is taken anew and the flag cleared for each results popup, so nothing
        // carries over from an earlier one.
        mResultsOpenedAt = mMenuClock;
        mResultsArmed = false;
    }
    mDialogButtonCount = buttons;
    mDialogButtonOffset = buttonOffset;
    // 9.
    SetPage(kPageDialog, kPageInGame);
}

// Call it after OpenDialog, which builds the widgets: before that, or with an index outside the
// plates, the call does nothing.
void cMenuInterface::SetDialogButton(int32_t index, const cString& caption, bool enabled)
{
    if (!mBuilt || index < 0 || index >= kDialogButtons)
        return;
    mDialog.buttons[index]->SetEnabled(enabled);
    mDialog.buttons[index]->SetCaption(caption);
}

// Sends every part to its hidden state. Page setups call it without asking whether a popup is
// open, as parts already hidden are just sent where they are. It changes neither the page nor
// mDialogKind.
void cMenuInterface::CloseDialog()
{
    if (!mBuilt)
        return;
    const float w = Width();
    mDialog.message->FadeColours(kMessageHidden[0], kMessageHidden[1], 1.0f);
    MoveTo(mDialog.titlePlate, places::kDialogTitleRest, 1.0f);
    mDialog.panel->FadeColour(0x00FFFFFF, 1.0f);
    for (int32_t i = 0; i < kDialogButtons; ++i)
        mDialog.plates[i]->MoveTo(places::kDialogPlateColumn.X(w), places::DialogRow(i) + kButtonsOffScreen,
                                  1.0f, 0.0f, EaseOut, false);
    for (int32_t i = 0; i < 3; ++i)
    {
        mDialog.darkStars[i]->FadeColour(0x00000000, 0.5f);
        mDialog.litStars[i]->FadeColour(0x00FFFFFF, 0.5f);
    }
}

// Clears the screen for the popup. It relies on OpenDialog having stored mDialogKind before asking
// for the page, since the results popup gets its own setup at the end.
void cMenuInterface::SetupDialog()
{
    BuildWidgets();
    // 1. to 3.
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    // Black at half alpha dims the scene behind the popup.
    mHost->FadeScreen(0x80000000, 0.5f);
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    mLevels.nameLine->SetFrozen(true);
    // 4.
    SendEpisodesAway(true, true);
    SendLevelPlatesAway();
    // The menu's children draw and take the pointer in name order, which puts the main menu's
    // title, star total and play plate over the popup and its buttons (the play plate over the quit
    // button): they leave as well, and the main menu's setup brings them back.
    SendMainMenuAway();
    // 5.
    if (mDialogKind == kDialogResults)
        SetupResultsDialog();
}

// The two flags pick the titles that leave; the episode panels leave in any case.
void cMenuInterface::SendEpisodesAway(bool titles, bool lowerTitle)
{
    if (!mBuilt)
        return;
    if (titles)
        MoveTo(mEpisodes.titles[0], places::kTitleAbove, 1.5f, 0.0f, true);
    if (lowerTitle)
        MoveTo(mEpisodes.titles[1], places::kTitleBelow, 1.5f, 0.0f, true);
    for (int32_t k = 0; k < kEpisodeCount; ++k)
        MoveTo(mEpisodes.panels[k], places::EpisodeRest(k), 1.0f, 0.0f, true);
}

// Shared by the credits and dialog setups. The title and star total go by alpha, the play plate by
// moving to its rest place.
void cMenuInterface::SendMainMenuAway()
{
    if (!mBuilt)
        return;
    MoveTo(mMain.playPlate, places::kPlayPlateRest, 1.0f, 0.0f, true);
    mMain.starTotal->FadeColours(0x00FFFFFF, 0x00808080, 0.5f);
    mMain.title->FadeColour(0x00FFFFFF, 1.0f);
}

void cMenuInterface::SendLevelPlatesAway()
{
    if (!mBuilt)
        return;
    // Each plate has its own leaving time, so the grid does not move off as one block.
    for (int32_t n = 0; n < kLevelButtons; ++n)
        MoveTo(mLevels.plates[n], places::LevelPlateRest(n), places::LevelPlateLeaveTime(n), 0.0f, true);
    MoveTo(mLevels.title, places::kTitleAbove, 1.5f, 0.0f, true);
}

// Clicks of every dialog kind take this one route; the kind is not looked at here.
void cMenuInterface::OnDialogEvent(cInterfaceObject* sender, int code, float x, float y)
{
    OnPlayDialogEvent(sender, code, x, y);
}

void cMenuInterface::StepDialog()
{
    if (!mBuilt)
        return;
    if (mDialogKind == kDialogOptions)
        StepOptionsBars();
    if (mDialogKind == kDialogResults)
        ArmResults();
    // Button 2 blinks while it offers a power-up.
    cButton* button = mDialog.buttons[2];
    // Each half of the blink lasts a quarter of a second: at clock 1.0 the product is 4, even, so
    // grey; at 1.25 it is 5, odd, so no override.
    if (button->GetCaption() == GetText("GUI_GETPOWERUP"))
        button->SetOverrideColour(int32_t(4.0f * mMenuClock) % 2 == 0 ? 0xFFC0C0C0 : 0);
    else
        button->SetOverrideColour(0);
}

void cMenuInterface::OpenCorruptedProfileNotice()
{
    // The current page is kept before OpenDialog asks for the dialog page; afterwards it could no
    // longer be read from mPage.
    mDialogReturnPage = mPage;
    OpenDialog(kDialogCorrupted, GetText("GUI_CORRUPTED"), GetText("GUI_CORRUPTEDDETAILS"), 1, 0.0f, 256.0f);
    SetDialogButton(0, GetText("GUI_OK"), true);
}
