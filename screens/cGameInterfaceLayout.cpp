// cGameInterfaceLayout.cpp -- the HUD's widgets from one table, their re-layout and its particle systems
#include "screens/cGameInterface.h"

#include "graphics/cCharacteristic.h"
#include "graphics/cRenderer.h"
#include "graphics/cSprite.h"
#include "graphics/cpsFlow.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"

#include <iterator>

namespace
{
// A length on the GUI screen: half x (W / 2) + full x W + step x (row or slot index) + add.
struct cUnits
{
    float half = 0.0f;
    float full = 0.0f;
    float step = 0.0f;
    float add = 0.0f;
};
constexpr cUnits At(float add)
{
    return {0.0f, 0.0f, 0.0f, add};
}
constexpr cUnits FromCentre(float add)
{
    return {1.0f, 0.0f, 0.0f, add};
}
constexpr cUnits FromRight(float add, float step = 0.0f)
{
    return {0.0f, 1.0f, step, add};
}
constexpr cUnits Stepped(float add, float step)
{
    return {0.0f, 0.0f, step, add};
}

enum WidgetKind : int32_t
{
    kImage,
    kText,
    kButton,
};
// How a row's size is set after its picture: the picture's own, (w, h), width w keeping the aspect,
// width w keeping the height, or the picture's size times w.
enum Sizing : int32_t
{
    kOwnSize,
    kSetSize,
    kKeepAspect,
    kKeepHeight,
    kScaled,
};
enum RowFlags : uint32_t
{
    kColour = 1u << 0,     // the colour is set at once
    kHidden = 1u << 1,     // frozen
    kHitTest = 1u << 2,    // the pointer hits it
    kToHud = 1u << 3,      // its events reach the HUD
    kAdditive = 1u << 4,   // drawn with the additive GUI material
    kSliced = 1u << 5,     // the talk panel's three-slice strip
    kRelayout = 1u << 6,   // placed again by Relayout
    kThree = 1u << 7,      // one of a task row's or goal slot's parts, made three times
    kParentInRow = 1u << 8 // its parent is the same row's or slot's part
};

constexpr int32_t kOnHud = -1;

struct cWidgetRow
{
    int32_t id;
    const char* role;
    int32_t kind;
    int32_t parent;
    const char* content; // the image, or a text's font
    const char* text;    // a text's first text, or the button's caption id
    cUnits x, y;
    int32_t sizing;
    cUnits w, h;
    cColor colour;
    uint32_t flags;
    int32_t look; // a text's row of kTextLooks
};

using HUD = cGameInterface;
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;

// In creation order, which is the children's order and so the drawing order. A run of kThree rows is
// made for row (or slot) 0, then 1, then 2.
// clang-format off
const cWidgetRow kWidgetRows[] = {
    {HUD::kDropper, "Dropper", kImage, kOnHud, "gui/main/dropper_01", nullptr, FromCentre(-256), At(0),
     kOwnSize, {}, {}, 0, 0, -1},
    {HUD::kDropperLight, "DropperLight", kImage, HUD::kDropper, "particles/light_vol_bold", nullptr, At(70),
     At(80), kKeepAspect, At(128), {}, 0, kAdditive, -1},
    {HUD::kCornerFrame, "CornerFrame", kImage, kOnHud, "gui/menu/corner_button_frame_bottom", nullptr, At(0),
     At(1087.14f), kScaled, At(0.66f), {}, 0, 0, -1},
    {HUD::kMenuButton, "MenuButton", kButton, HUD::kCornerFrame, "gui/menu/corner_button", "GUI_MENU",
     At(21.12f), At(43.56f), kScaled, At(0.66f), {}, 0, kToHud, -1},
    {HUD::kCentreText, "CentreText", kText, kOnHud, "menufont_01", " ", FromCentre(-700), At(1000), kSetSize,
     At(1400), At(144), 0, 0, HUD::kCentreLook},
    {HUD::kDepthMeter, "DepthMeter", kImage, kOnHud, "gui/main/depth_meter", nullptr, FromRight(-272),
     At(1072), kOwnSize, {}, {}, kWhite, kColour | kHitTest | kToHud | kHidden | kRelayout, -1},
    {HUD::kDepthText, "DepthText", kText, HUD::kDepthMeter, "taskfont_01", "0m", At(0), At(32), kSetSize,
     At(256), At(128), 0, kRelayout, HUD::kDepthLook},
    {HUD::kTaskIcon, "TaskIcon", kImage, kOnHud, "gui/main/task_icon_time", nullptr, FromRight(-136, -136),
     At(1072), kOwnSize, {}, {}, kClear, kThree | kColour | kHitTest | kToHud | kRelayout, -1},
    {HUD::kTaskValue, "TaskValue", kText, HUD::kTaskIcon, "taskfont_01", "0:00", At(0), At(64), kSetSize,
     At(128), At(128), 0, kThree | kParentInRow | kRelayout, HUD::kValueLook},
    {HUD::kTaskDescription, "TaskDescription", kText, kOnHud, "menufont_01", "", At(-128), At(-80), kSetSize,
     At(384), At(128), 0, kThree | kHidden | kRelayout, HUD::kDescriptionLook},
    {HUD::kTaskCross, "TaskCross", kImage, HUD::kTaskIcon, "gui/main/task_lose", nullptr, At(0), At(0),
     kOwnSize, {}, {}, kClear, kThree | kParentInRow | kColour, -1},
    {HUD::kTaskStar, "TaskStar", kImage, HUD::kTaskIcon, "gui/main/task_star", nullptr, At(0), At(0),
     kOwnSize, {}, {}, kClear, kThree | kParentInRow | kColour, -1},
    {HUD::kMeterBody, "MeterBody", kImage, kOnHud, "gui/main/maingui_transparent", nullptr, At(0), At(192),
     kSetSize, At(128), At(512), kWhite, kColour | kRelayout, -1},
    {HUD::kMeterTop, "MeterTop", kImage, kOnHud, "gui/main/treasure_meter_top", nullptr, At(0), At(192),
     kOwnSize, {}, {}, kWhite, kColour | kHidden | kRelayout, -1},
    {HUD::kMeterGlow, "MeterGlow", kImage, kOnHud, "gui/main/treasure_meter_glow", nullptr, At(0), At(192),
     kOwnSize, {}, {}, kClear, kAdditive | kColour | kHidden | kRelayout, -1},
    {HUD::kGoalPanel, "GoalPanel", kImage, kOnHud, "gui/main/hidden_panel", nullptr, Stepped(16, 176), At(16),
     kOwnSize, {}, {}, kClear, kThree | kColour, -1},
    {HUD::kGoalImage, "GoalImage", kImage, HUD::kGoalPanel, "hidden/hid_snail_02", nullptr, At(40), At(40),
     kKeepAspect, At(80), {}, kClear, kThree | kParentInRow | kColour, -1},
    {HUD::kGoalCount, "GoalCount", kText, HUD::kGoalPanel, "menufont_02", "x1", At(0), At(80), kSetSize,
     At(128), At(128), 0, kThree | kParentInRow, HUD::kGoalCountLook},
    {HUD::kTalkPortrait, "TalkPortrait", kImage, kOnHud, "gui/main/maingui_transparent", nullptr,
     FromCentre(-700), At(100), kOwnSize, {}, {}, kClear, kColour, -1},
    {HUD::kSpeechPanel, "SpeechPanel", kImage, kOnHud, "gui/main/talk_panel", nullptr, FromCentre(-700),
     At(100), kKeepHeight, At(800), {}, kClear, kSliced | kColour, -1},
    {HUD::kSpeechText, "SpeechText", kText, HUD::kSpeechPanel, "menufont_02", " ", At(384), At(37), kSetSize,
     At(704), At(256), 0, 0, HUD::kTalkLook},
    {HUD::kStoryPortrait, "StoryPortrait", kImage, kOnHud, "gui/main/maingui_transparent", nullptr,
     FromCentre(-700), At(100), kOwnSize, {}, {}, kClear, kColour, -1},
    {HUD::kParticleHost, "ParticleHost", kImage, kOnHud, "gui/main/maingui_transparent", nullptr, At(0),
     At(0), kOwnSize, {}, {}, kClear, kColour, -1},
    // One unit wider and higher than the screen, so that no seam shows at its edges.
    {HUD::kScreenFader, "ScreenFader", kImage, kOnHud, nullptr, nullptr, At(0), At(0), kSetSize,
     FromRight(1), At(1201), 0x00000000, kColour | kRelayout, -1},
    {HUD::kTitleBand, "TitleBand", kImage, kOnHud, "gui/main/maingui_white", nullptr, At(0), At(250),
     kSetSize, FromRight(1), At(192), 0x00000000, kColour | kRelayout, -1},
    {HUD::kLevelTitle, "LevelTitle", kText, HUD::kTitleBand, "menufont_02", " ", At(0), At(16), kSetSize,
     FromRight(0), At(256), 0, kRelayout, HUD::kTitleLook},
    {HUD::kLevelInstruction, "LevelInstruction", kText, HUD::kTitleBand, "menufont_02", " ", At(0),
     At(104), kSetSize, FromRight(0), At(256), 0, kRelayout, HUD::kInstructionLook},
};
// clang-format on

// The particle systems, as the table of the settings each one takes.
struct cParticleRow
{
    const char* name;
    int32_t capacity;
    int32_t frameColumns; // 0 leaves them
    const char* texture;
    float sizeAtBirth, sizeAtDeath;
    float fadeIn, fadeOut;
    cVector3 acceleration;
    float pull;
};
const cParticleRow kParticleRows[] = {
    {"sparkle", 300, 2, "particles/prtcl_stars", 32, 48, 0.1f, 0.6f, cVector3(0, 96, 0), 0.05f},
    {"bloblight", 600, 0, "particles/blob_01", 64, 128, 0.4f, 1.0f, cVector3(0, 16, 0), 0.02f},
};
constexpr float kParticleSizeFactor = 1.5f;
constexpr float kSparkleSpin = 1.5707964f;

const char* const kAdditiveMaterial = "SYSTEM/additivegui";

// The menu button's caption style.
const char* const kMenuButtonFont = "menufont_01";
constexpr float kMenuButtonTextSize = 61.6f;
const cVector3 kMenuButtonTextOffset(-4.0f, -18.0f, 0.0f);
} // namespace

namespace
{
// The text looks (cText::SetFontMetrics, all proportional, spacing 0), by HUD::TextLook.
struct cTextLook
{
    float glyphWidth, glyphHeight;
    int32_t alignment;
    cColor top, bottom;
    float lineSpacing;
};
const cTextLook kTextLooks[] = {
    {64, 72, cText::Centred, 0x00C0C0FF, 0x00FFFFFF, -0.2f},  // centre text
    {64, 72, cText::Centred, 0xFFFFFFFF, 0xFFFFFFFF, -0.2f},  // depth text
    {48, 56, cText::Centred, 0x00FFFFFF, 0x00FFFFFF, -0.2f},  // task value text
    {48, 48, cText::Centred, 0xFFFFFFFF, 0xFFFFFFFF, -0.2f},  // task description
    {64, 64, cText::Right, 0x00404000, 0x00202010, -0.2f},    // goal count
    {40, 48, cText::Centred, 0x00201804, 0x00403010, -0.35f}, // talk panel's text
    {56, 64, cText::Centred, 0x00201804, 0x00403010, -0.35f}, // story panel's text
    {80, 96, cText::Centred, 0x00FFFFC0, 0x00FFC080, -0.15f}, // level title
    {60, 60, cText::Centred, 0x00FFFFFF, 0x00FFFFFF, -0.15f}, // level instruction
};
} // namespace

int32_t cGameInterface::ScreenWidth()
{
    const cRenderer* renderer = cRenderer::GetInstance();
    const int32_t width = renderer ? renderer->GetVirtualWidth() : 0;
    return width > 0 ? width : int32_t(cInterface::GetGuiWidth());
}

namespace
{
float Length(const cUnits& u, int32_t width, int32_t index)
{
    return u.half * float(width / 2) + u.full * float(width) + u.step * float(index) + u.add;
}

void Place(cInterfaceObject* widget, const cWidgetRow& row, int32_t index, int32_t width)
{
    const float x = Length(row.x, width, index), y = Length(row.y, width, index);
    if (row.sizing == kSetSize)
        widget->SetRect(x, y, Length(row.w, width, index), Length(row.h, width, index));
    else
        widget->SetLocation(x, y);
}

// The size after the picture, once at construction.
void Size(cInterfaceObject* widget, const cWidgetRow& row)
{
    const float w = Length(row.w, 0, 0);
    switch (row.sizing)
    {
    case kKeepAspect:
        widget->SetSize(w, 0.0f);
        break;
    case kKeepHeight:
        widget->SetSize(w, widget->GetHeight());
        break;
    case kScaled:
        widget->SetSize(widget->GetWidth() * w, widget->GetHeight() * w);
        break;
    default:
        break;
    }
}

// One widget of a row (index -1 outside the task rows and goal slots), its place and looks.
cInterfaceObject* MakeWidget(const cWidgetRow& row, int32_t index, int32_t order, int32_t width,
                             cInterfaceObject* parent, cEventHandler* hud)
{
    const int32_t slot = index < 0 ? 0 : index;
    cInterfaceObject* widget = nullptr;
    ciImagePanel* image = nullptr;
    cText* text = nullptr;
    cButton* button = nullptr;
    if (row.kind == kImage)
        widget = image = new ciImagePanel();
    else if (row.kind == kText)
        widget = text = new cText();
    else
        widget = button = new cButton();
    // Names keep the creation order among siblings, which is the drawing order.
    cString name = cString::Format("Hud%02d%s", order, row.role);
    if (index >= 0)
        name += cString::FromInt(index);
    widget->SetName(name);
    widget->AttachTo(parent);

    if (image)
    {
        if (row.flags & kAdditive)
            image->GetSprite()->SetMaterialByName(kAdditiveMaterial);
        if (row.content)
            image->SetImage(row.content, false);
        if (row.flags & kSliced)
            image->SetSlices(HUD::kTalkSliceLeft, HUD::kTalkSliceRight);
        if (row.flags & kColour)
            image->SetColour(row.colour);
    }
    else if (text)
    {
        text->SetFont(row.content);
        HUD::ApplyLook(text, row.look);
        text->SetText(row.text);
    }
    else
    {
        cButtonStyle style;
        style.caption = GetText(row.text);
        style.fontName = kMenuButtonFont;
        style.textSize = kMenuButtonTextSize;
        style.look = cButton::ImageLook;
        style.behaviour = cButton::Push;
        style.baseColour = kWhite;
        style.textColour = kWhite;
        style.letterSpacing = 0.0f;
        button->ApplyStyle(style);
        button->SetImage(row.content);
        button->SetTextOffset(kMenuButtonTextOffset);
    }
    Size(widget, row);
    Place(widget, row, slot, width);
    if (row.flags & kHitTest)
        widget->SetIgnoreMouse(false);
    if (row.flags & kToHud)
        widget->SetEventHandler(hud);
    if (row.flags & kHidden)
        widget->SetFrozen(true);
    return widget;
}
} // namespace

cGameInterface::cGameInterface()
{
    // 1-2. Identity and base settings.
    SetName("GameInterface");
    SetType("GAMEINTERFACE");
    SetClassName("GameInterface");
    SetDrawOrder(10);
    SetIgnoreMouse(false);
    SetRect(0.0f, 0.0f, float(ScreenWidth()), 1200.0f);
    SetEventHandler(this);
    mRandom.SeedFromTickCount();
    // 3. The widgets.
    BuildWidgets();
    // 4. The particle systems on the particle host.
    BuildParticleSystems();
}

cGameInterface::~cGameInterface()
{
    SetMode(kModeOff);
    mSparkleField.ClearTargets();
    mSparkleEmitter.ClearTargets();
    mBloblightEmitter.ClearTargets();
    mBloblightField.ClearTargets();
}

void cGameInterface::BuildWidgets()
{
    const int32_t width = ScreenWidth();
    int32_t made = 0;
    const size_t rows = std::size(kWidgetRows);
    for (size_t first = 0; first < rows;)
    {
        size_t end = first + 1;
        int32_t copies = 1;
        if (kWidgetRows[first].flags & kThree)
        {
            while (end < rows && (kWidgetRows[end].flags & kThree))
                ++end;
            copies = 3;
        }
        for (int32_t i = 0; i < copies; ++i)
            for (size_t r = first; r < end; ++r)
            {
                const cWidgetRow& row = kWidgetRows[r];
                cInterfaceObject* parent = this;
                if (row.parent != kOnHud)
                    parent = mWidgets[row.parent + ((row.flags & kParentInRow) ? i : 0)];
                mWidgets[row.id + i] = MakeWidget(row, copies > 1 ? i : -1, made++, width, parent, this);
            }
        first = end;
    }
}

void cGameInterface::ApplyLook(cText* text, int32_t look)
{
    const cTextLook& l = kTextLooks[look];
    text->SetFontMetrics(true, l.glyphWidth, l.glyphHeight, 0.0f, l.alignment, l.top, l.bottom,
                         l.lineSpacing);
}

void cGameInterface::BuildParticleSystems()
{
    cpsFlow** systems[] = {&mSparkle, &mBloblight};
    cpeField* fields[] = {&mSparkleField, &mBloblightField};
    for (size_t k = 0; k < std::size(kParticleRows); ++k)
    {
        const cParticleRow& row = kParticleRows[k];
        cpsFlow* system = new cpsFlow();
        system->SetCapacity(row.capacity);
        system->SetYDown(true);
        system->SetBillboard(false);
        system->SetFrame(0);
        if (row.frameColumns)
            system->SetFrameColumns(row.frameColumns);
        system->SetTextureByName(row.texture, 0);
        system->SetMaterialByName(kAdditiveMaterial);
        system->GetSizeOverLife().Clear();
        system->GetSizeOverLife().AddValue(0.0f, row.sizeAtBirth);
        system->GetSizeOverLife().AddValue(1.0f, row.sizeAtDeath);
        system->SetFadeTimes(row.fadeIn, row.fadeOut);
        system->SetSizeFactor(kParticleSizeFactor);
        GetParticleHost()->AddModel(system);
        *systems[k] = system;
        fields[k]->AddTarget(system);
        fields[k]->SetAcceleration(row.acceleration);
        fields[k]->SetTargetVelocity(cVector3(0.0f, 0.0f, 0.0f), row.pull);
    }
    mSparkleEmitter.AddTarget(GetParticleSystem("sparkle"));
    mSparkleEmitter.SetFrameRange(0, 3);
    mSparkleEmitter.SetSpinRange(-kSparkleSpin, kSparkleSpin);
    mBloblightEmitter.AddTarget(GetParticleSystem("bloblight"));
}

void cGameInterface::Relayout()
{
    const int32_t width = ScreenWidth();
    // 1. The HUD over the whole screen; then every part that follows the width.
    SetRect(0.0f, 0.0f, float(width), 1200.0f);
    for (const cWidgetRow& row : kWidgetRows)
    {
        if (!(row.flags & kRelayout))
            continue;
        const int32_t copies = (row.flags & kThree) ? 3 : 1;
        for (int32_t i = 0; i < copies; ++i)
            Place(mWidgets[row.id + i], row, i, width);
    }
}

cParticleSystem* cGameInterface::GetParticleSystem(const cString& name) const
{
    if (name == "sparkle")
        return mSparkle;
    if (name == "bloblight")
        return mBloblight;
    return nullptr;
}

ciImagePanel* cGameInterface::GetParticleHost() const
{
    return GetImage(kParticleHost);
}

void cGameInterface::AttachFloatingText(cInterfaceObject* text, bool backing)
{
    // Siblings draw in name order: the host's name and a suffix sort between it and the fader, a
    // backing's before every text's. A text taken out of the HUD to be shown again still has it as
    // its parent, and the renaming alone puts it back among the children: a second insertion would
    // clash with itself for ever.
    text->SetName(GetParticleHost()->GetName() + (backing ? "Band" : "Text"));
    if (text->GetParent() != this)
        text->AttachTo(this);
}

void cGameInterface::SetDepthText(const cString& text)
{
    cText* depth = GetTextWidget(kDepthText);
    if (depth->GetText() != text)
        depth->SetText(text);
}

ciImagePanel* cGameInterface::GetImage(int32_t id) const
{
    return static_cast<ciImagePanel*>(mWidgets[id]);
}

cText* cGameInterface::GetTextWidget(int32_t id) const
{
    return static_cast<cText*>(mWidgets[id]);
}

cButton* cGameInterface::GetMenuButton() const
{
    return static_cast<cButton*>(mWidgets[kMenuButton]);
}
