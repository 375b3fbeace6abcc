// MenuOptions.cpp -- the options dialog: volume bars, check boxes and their labels on the dialog panel,
// the sliders, the switches and where each option is stored
#include <algorithm>

#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuHost.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

using namespace menu;

namespace
{
// Drives the options on the dialog panel: two volume bars and four check boxes. Volumes, the
// cursor switch and the colour-blind switch take effect as they are changed, whereas the two
// display boxes wait until ApplyDisplaySettings compares them with the current settings. The bars
// hold no value of their own: the slider writes to the sound manager and StepOptionsBars draws
// what it reads back. When a display change is made from the in-game page, the level stays paused
// until the reset is over.
constexpr cTextLook kBarLabelLook{"menufont_02", 48, 56, 0, 0, 0xE0201804, 0xC0403010, -0.3f};
constexpr cTextLook kCheckLabelLook{"menufont_02", 40, 56, 0, 0, 0xE0201804, 0xC0403010, 0};
constexpr cTextLook kNoteLook{"menufont_02", 40, 56, 0, 1, 0xE0201804, 0xC0403010, 0};
constexpr cButtonLook kCheckLook{"gui/menu/check_out", "menufont_02", 48, 0xFFFFFFFF, 0xFF404040, 0, 0, 0};
constexpr const char* kBarLabels[2] = {"GUI_SFX", "GUI_MUSIC"};
constexpr const char* kCheckLabels[4] = {"GUI_FULLSCREEN", "GUI_HIRES", "GUI_CUSTOMC", "GUI_COLORBLIND"};
// Rows on the panel: bars at 448 + 96 s, check boxes at 688 + 96 c (their labels 4 lower, the last one
// level).
constexpr float kBarX = 312.0f;
constexpr float kBarLabelX = 192.0f;
constexpr float kCheckX = 208.0f;
constexpr float kCheckLabelX = 304.0f;
constexpr float kCheckLabelY[4] = {692, 788, 884, 976};
// The slider range leaves equal margins in this width: 30 + 251 + 30 = 311.
constexpr float kBarWidth = 311.0f;
constexpr float kBarHeight = 59.0f;
constexpr float kCheckSize = 64.0f;
constexpr const char* kCheckOn = "gui/menu/check_in";
constexpr const char* kCheckOff = "gui/menu/check_out";
// These index kBarLabels and the bar arrays, so their order must match.
enum : int32_t
{
    kEffectsBar = 0,
    kMusicBar = 1,
};
// These index kCheckLabels, kCheckLabelY and mOptions.checks; a new box has to be added at the
// same position in each.
enum : int32_t
{
    kFullscreenCheck = 0,
    kHighResolutionCheck = 1,
    kCursorCheck = 2,
    kColourBlindCheck = 3,
};
// The slider: the volume runs from 30 units into the bar to 251 units further.
constexpr float kSliderStart = 30.0f;
// A pointer 155.5 units along the bar gives (155.5 - 30) / 251 = 0.5. Left of 30 the volume is
// clamped to 0, and right of 281 to 1.
constexpr float kSliderLength = 251.0f;
constexpr float kSampleGate = 0.2f;
// The bar shows 0.075 of its width at volume 0 and 0.925 at volume 1.
constexpr float kBarShownAtZero = 0.075f;
constexpr float kBarShownPerVolume = 0.85f;
constexpr cColor kBarHovered = 0x00FFFFFF;
constexpr cColor kBarResting = 0x00C0C0C0;
// StepOptionsBars adds up to 127 to these alphas. The sums reach 255 and 191 at most, so they
// still fit in the colour's top byte.
constexpr uint32_t kBarHoveredAlpha = 128;
constexpr uint32_t kBarRestingAlpha = 64;
// Windowed sizes when the high-resolution box is off.
constexpr int32_t kWideWidth = 960;
constexpr int32_t kNarrowWidth = 800;
constexpr int32_t kLowHeight = 600;

// The widget's left edge on the GUI screen.
float ScreenX(const cInterfaceObject* widget)
{
    float x = 0.0f;
    // Widget positions are relative to the parent, so the offsets are added up to the root: a bar
    // at 312 on a panel at 100 under a root at 0 lies at 412.
    for (const cInterfaceObject* w = widget; w; w = w->GetParentWidget())
        x += w->GetX();
    return x;
}

float BarY(int32_t s)
{
    return 448.0f + 96.0f * float(s);
}

float CheckY(int32_t c)
{
    return 688.0f + 96.0f * float(c);
}
} // namespace

// Creates the options as children of the dialog panel, which other dialogs use too. They start
// hidden and deaf to the mouse until ShowOptions turns them on.
void cMenuInterface::BuildOptions()
{
    for (int32_t s = 0; s < 2; ++s)
    {
        ciImagePanel* frame =
            MakeImage(mDialog.panel, "BarFrame", "gui/menu/menu_optionsbar_frame", kBarX, BarY(s));
        ciImagePanel* bar = MakeImage(mDialog.panel, "Bar", "gui/menu/menu_optionsbar", kBarX, BarY(s));
        // Frame and bar cover the same rectangle and report to the same handler, so a press on
        // either one works the slider.
        for (ciImagePanel* panel : {frame, bar})
        {
            panel->SetSize(kBarWidth, kBarHeight);
            panel->SetColour(0xFFC0C0C0);
            panel->SetFrozen(true);
            panel->SetIgnoreMouse(true);
            panel->SetEventHandler(this);
        }
        mOptions.barFrames[s] = frame;
        mOptions.bars[s] = bar;
        mOptions.barLabels[s] = MakeText(mDialog.panel, "BarLabel", kBarLabelLook, GetText(kBarLabels[s]),
                                         kBarLabelX, BarY(s) + 8, 128, 72);
        mOptions.barLabels[s]->SetFrozen(true);
    }
    for (int32_t c = 0; c < 4; ++c)
    {
        cButton* check = MakeButton(mDialog.panel, "Check", kCheckLook, "", this, kCheckX, CheckY(c));
        cButtonStyle style;
        style.fontName = "menufont_02";
        style.textSize = 48;
        style.look = cButton::ImageLook;
        // A toggle flips its own checked state on a click, which OnOptionsCheck relies on when it
        // reads that state.
        style.behaviour = cButton::Toggle;
        style.baseColour = 0xFFFFFFFF;
        style.textColour = 0xFF404040;
        check->ApplyStyle(style);
        check->SetSize(64, 64);
        check->SetFrozen(true);
        check->SetIgnoreMouse(true);
        mOptions.checks[c] = check;
        mOptions.checkLabels[c] = MakeText(mDialog.panel, "CheckLabel", kCheckLabelLook,
                                           GetText(kCheckLabels[c]), kCheckLabelX, kCheckLabelY[c], 384, 72);
        mOptions.checkLabels[c]->SetFrozen(true);
    }
    mOptions.restartNote =
        MakeText(mDialog.panel, "RestartNote", kNoteLook, GetText("GUI_OPTIONSRESTART"), 100, 1072, 600, 72);
    mOptions.restartNote->SetFrozen(true);
}

// Puts the widgets back at their places on the panel. These must agree with the coordinates in
// BuildOptions, which come from the same constants.
void cMenuInterface::RelayoutOptions()
{
    for (int32_t s = 0; s < 2; ++s)
    {
        mOptions.barFrames[s]->SetLocation(kBarX, BarY(s));
        mOptions.bars[s]->SetLocation(kBarX, BarY(s));
        mOptions.barLabels[s]->SetRect(kBarLabelX, BarY(s) + 8, 128, 72);
    }
    for (int32_t c = 0; c < 4; ++c)
    {
        mOptions.checks[c]->SetLocation(kCheckX, CheckY(c));
        mOptions.checkLabels[c]->SetRect(kCheckLabelX, kCheckLabelY[c], 384, 72);
    }
    // A full-screen switch (Alt+Enter) under the open options: the boxes follow it, or OK would undo it.
    if (mPage == kPageDialog && mDialogKind == kDialogOptions)
    {
        ShowCheck(kFullscreenCheck, !mHost->IsWindowed());
        ShowCheck(kHighResolutionCheck, mHost->GetScreenWidth() == 0);
    }
}

// Hiding and ignoring the mouse are two separate switches, and bars and boxes need both. The
// labels take no clicks, so they are just hidden or shown.
void cMenuInterface::ShowOptions(bool shown)
{
    for (int32_t s = 0; s < 2; ++s)
    {
        for (cInterfaceObject* widget : {static_cast<cInterfaceObject*>(mOptions.barFrames[s]),
                                         static_cast<cInterfaceObject*>(mOptions.bars[s])})
        {
            widget->SetFrozen(!shown);
            widget->SetIgnoreMouse(!shown);
        }
        mOptions.barLabels[s]->SetFrozen(!shown);
    }
    for (int32_t c = 0; c < 4; ++c)
    {
        mOptions.checks[c]->SetFrozen(!shown);
        mOptions.checks[c]->SetIgnoreMouse(!shown);
        mOptions.checkLabels[c]->SetFrozen(!shown);
    }
}

// Makes the checked state and the picture agree. It can be given the state the box already has, as
// OnOptionsCheck does after a click.
void cMenuInterface::ShowCheck(int32_t check, bool on)
{
    cButton* box = mOptions.checks[check];
    if (on)
        box->Check();
    else
        box->Uncheck();
    box->SetImage(on ? kCheckOn : kCheckOff);
    // Set after the image so that the box measures 64 units whichever picture was put in.
    box->SetSize(kCheckSize, kCheckSize);
}

// Loads the boxes from the current settings each time the dialog opens, which drops display
// choices left unapplied earlier. The bars need nothing here, as StepOptionsBars reads the volumes
// itself.
void cMenuInterface::PrepareOptionsDialog()
{
    ShowOptions(true);
    ShowCheck(kFullscreenCheck, !mHost->IsWindowed());
    ShowCheck(kHighResolutionCheck, mHost->GetScreenWidth() == 0);
    ShowCheck(kCursorCheck, mHost->HasCustomCursors());
    ShowCheck(kColourBlindCheck, mHost->GetProfileNumber("ColorBlind") != 0.0f);
}

// Bars answer to moves and presses, boxes and dialog buttons to clicks. A release over a bar that
// arrives as a click falls through to OnOptionsButton, which ignores numbers it has no use for.
void cMenuInterface::OnOptionsEvent(cInterfaceObject* sender, int code, float x)
{
    if (code == MouseMove || code == MouseDown)
    {
        OnOptionsSlider(sender, code, x);
        return;
    }
    if (code != Click)
        return;
    for (int32_t c = 0; c < 4; ++c)
        if (sender == mOptions.checks[c])
        {
            OnOptionsCheck(c);
            return;
        }
    OnOptionsButton(DialogButtonOf(sender));
}

// Turns a pointer position on a bar into a volume. Nothing happens unless the button went down on
// that bar or its frame, so passing over a bar, or dragging in from elsewhere, leaves the volume
// alone.
void cMenuInterface::OnOptionsSlider(cInterfaceObject* sender, int code, float x)
{
    cInterface* gui = cInterface::GetInstance();
    for (int32_t s = 0; s < 2; ++s)
    {
        cInterfaceObject* bar = mOptions.bars[s];
        cInterfaceObject* frame = mOptions.barFrames[s];
        if (sender != bar && sender != frame)
            continue;
        cInterfaceObject* held = gui ? gui->GetPressedWidget() : nullptr;
        // Without an interface held is null and the method returns here, which is why gui can be
        // used below without a test.
        if (held != bar && held != frame)
            return;
        // 1. A move reports the pointer in the widget's units; a press only its button.
        const float along = code == MouseDown ? gui->GetMousePosition().x - ScreenX(sender) : x;
        // 2.
        const float volume = std::clamp((along - kSliderStart) / kSliderLength, 0.0f, 1.0f);
        cSoundManager* sound = cSoundManager::GetInstance();
        if (!sound)
            return;
        if (s == kMusicBar)
        {
            sound->SetMusicVolume(volume);
            return;
        }
        // 3. and 4.
        sound->SetSfxVolume(volume);
        // A drag sends many moves, so the sample sounds again only after the gate has run down to
        // exactly 0. It is played after the volume is set, to let the player hear the new level.
        if (mSliderSampleTimer == 0.0f)
        {
            sound->PlaySound("sfx/match3", 0.85f, 0.0f, 1.0f, false);
            mSliderSampleTimer = kSampleGate;
        }
        return;
    }
}

void cMenuInterface::OnOptionsCheck(int32_t check)
{
    // The toggle has flipped the box already.
    const bool on = mOptions.checks[check]->IsChecked();
    ShowCheck(check, on);
    // These two switches act at once. The full-screen and high-resolution boxes change nothing but
    // their picture here.
    if (check == kColourBlindCheck)
        mHost->SetProfileNumber("ColorBlind", on ? 1.0f : 0.0f);
    else if (check == kCursorCheck)
        mHost->SetCustomCursors(on);
}

// Stores the options and returns whether the display has to be reset, which the in-game caller
// needs to know before it resumes the level.
bool cMenuInterface::ApplyDisplaySettings()
{
    const bool fullscreen = mOptions.checks[kFullscreenCheck]->IsChecked();
    const bool highResolution = mOptions.checks[kHighResolutionCheck]->IsChecked();
    // Worked out before SetDisplay changes the values it compares. A ticked full-screen box on a
    // windowed game differs, and so does a ticked high-resolution box with a configured width of
    // 800.
    const bool differs =
        fullscreen != !mHost->IsWindowed() || highResolution != (mHost->GetScreenWidth() == 0);
    if (differs)
    {
        // High resolution is stored as 0 by 0. Otherwise a widescreen display gets 960 by 600 and
        // a narrower one 800 by 600.
        if (highResolution)
            mHost->SetDisplay(!fullscreen, 0, 0);
        else
            mHost->SetDisplay(!fullscreen, mHost->IsWidescreen() ? kWideWidth : kNarrowWidth, kLowHeight);
    }
    // Saved even when the display is unchanged, because volumes and the cursor switch may have
    // been altered. The reset is requested after the new settings have been written.
    mHost->SaveConfig();
    if (differs)
        mHost->RequestDisplayReset();
    return differs;
}

// The buttons mean different things by origin. From the in-game page, button 0 applies the
// settings and resumes play; from a menu, button 0 opens the credits and button 1 applies and
// returns.
void cMenuInterface::OnOptionsButton(int32_t button)
{
    if (mDialogReturnPage == kPageInGame)
    {
        if (button != 0)
            return;
        ShowOptions(false);
        const bool changed = ApplyDisplaySettings();
        SetPage(kPageInGame, kPageInGame);
        // A display change keeps the level paused through the reset; the relayout after it unpauses.
        if (changed)
            mAwaitingDisplayReset = true;
        else
            mHost->SetLevelPaused(false);
        return;
    }
    if (button == 0)
    {
        // The options are hidden before leaving, since they sit on the shared dialog panel. The
        // display boxes are not applied on this way out, so changes to them are dropped.
        ShowOptions(false);
        SetPage(kPageCredits, kPageInGame);
    }
    else if (button == 1)
    {
        ShowOptions(false);
        ApplyDisplaySettings();
        ReturnFromDialog(mDialogReturnPage);
    }
}

// Redraws both bars from the current volumes. Without a sound manager they show as empty.
void cMenuInterface::StepOptionsBars()
{
    const cSoundManager* sound = cSoundManager::GetInstance();
    cInterface* gui = cInterface::GetInstance();
    const cInterfaceObject* hovered = gui ? gui->PickWidget(false) : nullptr;
    for (int32_t s = 0; s < 2; ++s)
    {
        const float volume = !sound             ? 0.0f
                             : s == kEffectsBar ? sound->GetSfxVolume()
                                                : sound->GetMusicVolume();
        // 1.
        const float shown = kBarShownAtZero + kBarShownPerVolume * volume;
        ciImagePanel* bar = mOptions.bars[s];
        // Width and texture share shrink together, so the picture is cut off rather than squeezed.
        // Volume 0.5 shows 0.075 + 0.425 = 0.5 of the bar, 155.5 units, which is also where a
        // press gives 0.5.
        bar->SetSize(shown * kBarWidth, kBarHeight);
        bar->GetSprite()->SetUVRect(0.0f, 0.0f, shown, 1.0f);
        // 2.
        // A volume of NaN from the settings file shows as 0.
        const uint32_t n = volume > 0.0f ? uint32_t(127.0f * std::min(volume, 1.0f)) : 0;
        // Either widget counts as hovered, because the bar is shorter than its frame and the
        // pointer may be past its end. At volume 0.5, n is 63 and the alpha is 191 when hovered,
        // 127 otherwise.
        const bool over = hovered == bar || hovered == mOptions.barFrames[s];
        bar->SetColour(over ? kBarHovered | (kBarHoveredAlpha + n) << 24
                            : kBarResting | (kBarRestingAlpha + n) << 24);
    }
}

void cMenuInterface::StepDisplayResetWait()
{
    // The relayout after the reset unpauses the level on the in-game page; a reset that failed or
    // never reached the relayout would leave it paused there, with no dialog to resume it.
    if (!mAwaitingDisplayReset || mHost->IsDisplayResetPending())
        return;
    // Cleared first, so the level is resumed once per display change and a later pause is left
    // alone.
    mAwaitingDisplayReset = false;
    // On another page, such as a dialog opened meanwhile, the pause stays and is left for that
    // page to end.
    if (mPage == kPageInGame)
        mHost->SetLevelPaused(false);
}
