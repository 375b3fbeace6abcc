// cGameInterfaceModes.cpp -- the HUD's modes, talk and story panels, centre text, goals, fader and meter
#include "screens/cGameInterface.h"

#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/cModel.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;
constexpr float kLevelStartSeconds = 2.0f;
constexpr float kFirstMarkerY = 610.0f;
constexpr int32_t kFirstMarkerOrbel = 10;
constexpr float kMeterX = 0.0f, kMeterY = 192.0f;
constexpr float kCornerFrameY = 1087.14f;
// The centre line of the levels without a launcher; the task boxes stand from where its one line ends.
constexpr float kLowCentreTextY = 1000.0f;
constexpr float kHudBoxesTop = 1072.0f;

// The meter pictures by level: the endless level's timer, else the treasure meter of "quest" levels.
struct cMeterLook
{
    const char* top;
    const char* glow;
};
constexpr cMeterLook kTimerLook = {"gui/main/timer_top", "gui/main/timer_glow"};
constexpr cMeterLook kTreasureLook = {"gui/main/treasure_meter_top", "gui/main/treasure_meter_glow"};

// Level types with a menu button; the menus' own level has none: it lies behind the menu pages,
// which bring their own corner buttons.
const char* const kMenuButtonTypes[] = {"orbels", "hidden", "quest", "normal", "map"};
const char kMenuLevel[] = "level_m_01";

// Speech colours: hidden, and shown.
constexpr cColor kSpeechTopHidden = 0x00201804, kSpeechBottomHidden = 0x00403010;
constexpr cColor kSpeechTopShown = 0xE0201804, kSpeechBottomShown = 0xC0403010;
constexpr float kSpeechFade = 1.0f;

// The story picture by portrait number: width (keeping aspect) and its place from the panel (P, Y).
struct cStoryPlace
{
    float width, dx, dy;
};
const cStoryPlace kStoryPlaces[] = {
    {800, -256, 128},
    {1024, -256, -256},
    {1024, 0, -512},
    {1024, 0, -672},
};

bool IsOneOf(const cString& text, const char* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (text == list[i])
            return true;
    return false;
}
} // namespace

void cGameInterface::SetMode(int32_t mode)
{
    // Mode 1 starts the level just loaded, also when the previous start is still running: a quick
    // restart must not keep the last level's title, markers, meter and depth meter.
    if (mode == mMode && mode != kModeLevelStart)
        return;
    if (mode == kModeOff)
        mModeTimer = 0.0f;
    else if (mode == kModeLevelStart)
        StartLevel();
    mMode = mode;
}

void cGameInterface::StartLevel()
{
    cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr;
    // 1-2.
    mLevelClock = 0.0f;
    mTitleGoing = false;
    ShowCentreText("off");
    HideSpeech();
    // 3.
    GetImage(kDepthMeter)->SetFrozen(!level || level->GetLevelName() != "level_e_01");
    // 4.
    mNextMarkerY = kFirstMarkerY;
    mMarkerOrbel = kFirstMarkerOrbel;
    mNextMode = kModePlaying;
    mModeTimer = kLevelStartSeconds;
    // 5.
    GetImage(kScreenFader)->FadeColour(0x00000000, 0.5f);
    // 6-7.
    mMarkers.Clear();
    ReplaceMeterBody();
    for (cRowShown& row : mRows)
        row = cRowShown();
    // A kind that leaves its value text alone ("clear") would show the built "0:00" or the value of
    // the level before; and the rows of a level left before its end still stand: their icons and
    // marks go at once, so that each row fades in with its own kind's icon and no mark of before.
    for (int32_t row = 0; row < kTaskRows; ++row)
    {
        cText* value = GetTextWidget(kTaskValue + row);
        value->SetText(" ");
        value->FadeColours(kClear, kClear, 0.0f);
        for (int32_t widget : {kTaskIcon, kTaskStar, kTaskCross})
            GetImage(widget + row)->SetColour(kClear);
    }
    if (!level)
        return;
    // 8.
    const cString& type = level->GetStringProperty("Type");
    ciImagePanel* top = GetImage(kMeterTop);
    ciImagePanel* glow = GetImage(kMeterGlow);
    const cMeterLook* look = level->GetLevelName() == "level_e_01" ? &kTimerLook
                             : type == "quest"                     ? &kTreasureLook
                                                                   : nullptr;
    if (look)
    {
        top->SetImage(look->top, false);
        glow->SetImage(look->glow, false);
        top->SetFrozen(false);
        glow->SetFrozen(false);
        glow->SetColour(kClear);
        top->SetColour(kWhite);
    }
    else
    {
        top->SetFrozen(true);
        glow->SetFrozen(true);
    }
    // 9.
    ciImagePanel* corner = GetImage(kCornerFrame);
    corner->SetLocation(0.0f, kCornerFrameY);
    const bool button =
        IsOneOf(type, kMenuButtonTypes, std::size(kMenuButtonTypes)) && level->GetLevelName() != kMenuLevel;
    corner->SetFrozen(!button);
    GetMenuButton()->SetFrozen(!button);
}

void cGameInterface::ReplaceMeterBody()
{
    cInterfaceObject* old = mWidgets[kMeterBody];
    const cString name = old->GetName();
    // The markers go with the old body's models.
    delete old;
    auto* body = new ciImagePanel();
    body->SetName(name);
    body->AttachTo(this);
    body->SetImage("gui/main/maingui_transparent", false);
    body->SetSize(128.0f, 512.0f);
    body->SetLocation(kMeterX, kMeterY);
    body->SetColour(kWhite);
    mWidgets[kMeterBody] = body;
}

void cGameInterface::Say(float x, float y, const cString& textId, bool story, int32_t portrait)
{
    const float X = float(ScreenWidth() / 2) - 800.0f + x;
    const float Y = y - 128.0f;
    const cString nn = cString::FromInt(portrait + 1, -2);
    ciImagePanel* panel = GetImage(kSpeechPanel);
    cText* text = GetTextWidget(kSpeechText);
    ciImagePanel* talk = GetImage(kTalkPortrait);
    ciImagePanel* picture = GetImage(kStoryPortrait);
    if (!story)
    {
        // 1-5.
        ApplyLook(text, kTalkLook);
        picture->SetFrozen(true);
        talk->SetImage("gui/main/talk_" + nn, false);
        talk->SetSize(320.0f, 0.0f);
        talk->SetFrozen(false);
        talk->FadeColour(kWhite, kSpeechFade);
        panel->SetImage("gui/main/talk_panel", false);
        panel->SetSlices(kTalkSliceLeft, kTalkSliceRight);
        panel->Rebuild();
        panel->FadeColour(kWhite, kSpeechFade);
        text->FadeColours(kSpeechTopShown, kSpeechBottomShown, kSpeechFade);
        // 6. Laid out at once to measure it.
        text->SetRect(384.0f, 37.0f, 704.0f, 256.0f);
        text->SetText(GetText(textId));
        text->Rebuild();
        const float tw = text->GetTextWidth(), th = text->GetTextHeight();
        // 7-10.
        const float o = std::max(tw + 448.0f, 1024.0f);
        panel->SetSize(o, panel->GetHeight());
        text->SetRect(std::max(tw, 144.0f) / 2.0f + 24.0f, 245.0f - th / 2.0f, 704.0f, 256.0f);
        panel->SetLocation(X - o / 2.0f - 16.0f, Y);
        panel->Rebuild();
        talk->SetLocation(X - o / 2.0f, Y + 44.0f);
        return;
    }
    // 1-4.
    ApplyLook(text, kStoryLook);
    talk->SetFrozen(true);
    panel->SetImage("gui/main/story_panel", false);
    // A single sprite (a strip is only taken off: one made with empty ends would be kept).
    if (panel->HasSlices())
        panel->SetSlices(0.0f, 0.0f);
    panel->Rebuild();
    panel->FadeColour(kWhite, kSpeechFade);
    text->FadeColours(kSpeechTopShown, kSpeechBottomShown, kSpeechFade);
    // 5. Measured at the width it will have, so that a wrapped text is centred on its own lines.
    text->SetRect(64.0f, text->GetY(), 896.0f, 256.0f);
    text->SetText(GetText(textId));
    text->Rebuild();
    const float th = text->GetTextHeight();
    // 6-9.
    picture->SetImage("gui/main/story_" + nn, false);
    picture->SetFrozen(false);
    picture->FadeColour(kWhite, kSpeechFade);
    panel->SetSize(1024.0f, 0.0f);
    text->SetRect(64.0f, 245.0f - th / 2.0f, 896.0f, 256.0f);
    const float P = X - 512.0f - 16.0f;
    panel->SetLocation(P, Y);
    panel->Rebuild();
    // 10. Other numbers leave the picture's size and place.
    if (portrait >= 0 && portrait < int32_t(std::size(kStoryPlaces)))
    {
        const cStoryPlace& place = kStoryPlaces[portrait];
        picture->SetSize(place.width, 0.0f);
        picture->SetLocation(P + place.dx, Y + place.dy);
    }
}

void cGameInterface::HideSpeech()
{
    for (int32_t id : {kStoryPortrait, kTalkPortrait, kSpeechPanel})
    {
        ciImagePanel* widget = GetImage(id);
        // A hidden part stays hidden: a fade would show the other panel's old picture while it goes.
        if (widget->IsFrozen())
            widget->SetColour(kClear);
        else
            widget->FadeColour(kClear, kSpeechFade);
    }
    GetTextWidget(kSpeechText)->FadeColours(kSpeechTopHidden, kSpeechBottomHidden, kSpeechFade);
}

void cGameInterface::ShowCentreText(const cString& textId)
{
    cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr;
    const cString* type = level ? &level->GetStringProperty("Type") : nullptr;
    const bool high = type && (*type == "orbels" || *type == "quest");
    cText* text = GetTextWidget(kCentreText);
    text->SetRect(float(ScreenWidth() / 2) - 700.0f, high ? 300.0f : kLowCentreTextY, 1400.0f, 144.0f);
    mCentreTextId = textId;
    const bool off = textId == "off";
    if (!off)
        text->SetText(GetText(textId));
    // The low line grows upwards: a wrapped second line would run under the task boxes and the coin
    // counter, which stand from where a single line ends; a line going out keeps its place.
    if (!high)
    {
        text->Rebuild();
        text->SetLocation(text->GetX(), std::min(kLowCentreTextY, kHudBoxesTop - text->GetTextHeight()));
    }
    if (off)
    {
        text->FadeColours(0x00C0C0FF, 0x00FFFFFF, 1.0f);
        return;
    }
    text->FadeColours(0xFFC0C0FF, 0xFFFFFFFF, 0.5f);
}

void cGameInterface::SetGoalImage(int32_t slot, const cString& image)
{
    if (slot < 0 || slot >= kGoalSlots)
        return;
    ciImagePanel* goal = GetImage(kGoalImage + slot);
    goal->SetImage(image, false);
    goal->SetSize(80.0f, 0.0f);
}

void cGameInterface::Fade(cColor colour, float seconds)
{
    GetImage(kScreenFader)->FadeColour(colour, seconds);
}

void cGameInterface::FlashMeterGlow(cColor colour, float seconds)
{
    ciImagePanel* glow = GetImage(kMeterGlow);
    glow->SetFrozen(false);
    glow->SetColour(colour);
    // On the additive material black adds nothing: the glow dies away.
    glow->FadeColour(0xFF000000, seconds);
}

void cGameInterface::FadeOutMeter()
{
    GetImage(kMeterTop)->FadeColour(kClear, 1.0f);
    for (int32_t i = 0; i < mMarkers.Count(); ++i)
        mMarkers[i]->StartColorFade(kClear, 0.5f);
}
