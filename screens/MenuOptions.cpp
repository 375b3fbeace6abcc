// MenuOptions.cpp -- the options widgets on the dialog panel: volume bars, check boxes and their labels
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

namespace
{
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
constexpr float kBarWidth = 311.0f;

float BarY(int32_t s)
{
    return 448.0f + 96.0f * float(s);
}

float CheckY(int32_t c)
{
    return 688.0f + 96.0f * float(c);
}
} // namespace

void cMenuInterface::BuildOptions()
{
    for (int32_t s = 0; s < 2; ++s)
    {
        ciImagePanel* frame =
            MakeImage(mDialog.panel, "BarFrame", "gui/menu/menu_optionsbar_frame", kBarX, BarY(s));
        ciImagePanel* bar = MakeImage(mDialog.panel, "Bar", "gui/menu/menu_optionsbar", kBarX, BarY(s));
        for (ciImagePanel* panel : {frame, bar})
        {
            panel->SetSize(kBarWidth, 0);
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
}
