// cGameInterfaceUpdate.cpp -- the HUD's per-frame update (title, meter, dropper, task rows, goals) and events
#include "screens/cGameInterface.h"

#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "graphics/cSprite.h"
#include "graphics/cpsFlow.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

#include <algorithm>

namespace
{
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;
constexpr float kCornerFrameY = 1087.14f;
constexpr float kTaskPan = 0.6666667f;
constexpr float kDescriptionY = 992.0f;

// Per task kind (TaskSlot::kind 1..8): the icon, the texts of an active task and of a failed one.
// An active text with "%s" takes the value; the value text is the value unless it says otherwise.
enum ValueShown : int32_t
{
    kValue,        // the value in decimal
    kValueOrBlank, // " " for 0, else the value
    kBlank,        // " "
    kUnchanged,    // left as it was
    kClock,        // m:ss
};
struct cTaskKindRow
{
    const char* icon;
    const char* text;     // the active task's description
    const char* textZero; // when the value is 0 (null: as text)
    const char* textOne;  // when the value is 1 (null: as text)
    const char* failed;   // the failed task's description (null: none)
    bool formatted;       // text takes the value
    int32_t value;
};
const cTaskKindRow kTaskKinds[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, false, kUnchanged},
    {"gui/main/task_icon_time", "GUI_TASK_TIME", nullptr, nullptr, "GUI_TASK_TIME_FAIL", true, kClock},
    {"gui/main/task_icon_limit", "GUI_TASK_ORBELS", "GUI_TASK_ORBELS_0", "GUI_TASK_ORBELS_1",
     "GUI_TASK_ORBELS_FAIL", true, kValue},
    {"gui/main/task_icon_strike", "GUI_TASK_ATONCE", nullptr, nullptr, "GUI_TASK_ATONCE_FAIL", true, kValue},
    {"gui/main/task_icon_clear", "GUI_TASK_CLEAR", nullptr, nullptr, "GUI_TASK_CLEAR_FAIL", false,
     kUnchanged},
    {"gui/main/task_icon_star", "GUI_TASK_STARS", nullptr, "GUI_TASK_STARS_1", "GUI_TASK_STARS_FAIL", true,
     kValue},
    {"gui/main/task_icon_complete", "GUI_TASK_COMPLETE", nullptr, nullptr, nullptr, true, kValueOrBlank},
    {"gui/main/task_icon_hidden", "GUI_TASK_HIDDEN", nullptr, nullptr, nullptr, true, kValueOrBlank},
    {"gui/main/task_icon_skull", "GUI_TASK_SKULL", nullptr, nullptr, "GUI_TASK_SKULL_FAIL", true, kBlank},
};
constexpr int32_t kTaskKindCount = int32_t(std::size(kTaskKinds));

const cTaskKindRow& KindRow(int32_t kind)
{
    return kTaskKinds[kind > 0 && kind < kTaskKindCount ? kind : 0];
}

// m:ss of a number of seconds (none below 0 are shown), into a buffer: the time changes every second.
template <size_t N> void Clock(char (&text)[N], int32_t seconds)
{
    seconds = std::max(seconds, 0);
    FormatText(text, "%d:%02d", seconds / 60, seconds % 60);
}

// The effects of a decided task: the sound, the halo's colour and the icon marks.
struct cTaskEffect
{
    const char* sound;
    float volumeSpread;
    int32_t draws; // numbers drawn for the sound: pitch (scaled by 0) and volume, or the volume
    cColor halo;
    cColor star, cross;
};
const cTaskEffect kCompleted = {"sfx/taskcomplete", 0.3f, 2, 0xFFFFC060, kWhite, kClear};
const cTaskEffect kFailed = {"sfx/taskfailed", 0.2f, 1, 0xFFFF6060, kClear, kWhite};

// The completion burst over a task icon: sparkles, then soft light.
struct cBurst
{
    cColor colour;
    float spread, speed;
    int32_t count;
};
const cBurst kSparkleBurst = {0xFFFFC080, 72.0f, 192.0f, 50};
const cBurst kBloblightBurst = {0x60FFC080, 56.0f, 128.0f, 25};

void Burst(cpeSimplePointEmitter& emitter, const cBurst& burst, const cVector3& at)
{
    emitter.SetStartColor(burst.colour);
    emitter.SetPosition(at);
    emitter.SetBaseVelocity(cVector3(0.0f, 0.0f, 0.0f));
    emitter.SetSpread(burst.spread);
    emitter.SetSpeed(burst.speed);
    emitter.SetPositionMode(0);
    emitter.SetVelocityMode(0);
    emitter.EmitBurst(burst.count);
}

bool IsPlayType(const cString& type)
{
    return type == "orbels" || type == "quest";
}

// The loaded orbel's colour with its alpha lowered by 0x40, stopping at 0.
cColor DimmedColour(cColor colour)
{
    const uint32_t alpha = colour >> 24;
    return (colour & 0x00FFFFFF) | (uint32_t(alpha > 0x40 ? alpha - 0x40 : 0) << 24);
}

float Slide(float endTimer, float factor)
{
    return std::clamp((endTimer - 1.0f) * factor, -256.0f, 0.0f);
}
} // namespace

void cGameInterface::Update(float dt, float frameDt)
{
    FollowLevelLoad();
    // 1.
    mLevelClock += dt;
    // 2.
    if (cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr)
    {
        UpdateTitle(level, dt);
        if (level->GetStringProperty("Type") == "quest")
            UpdateTreasureMeter(level);
        UpdateDropper(level);
        // The centre line holds the level's playing hints: once the level is decided one would stand
        // over its end and the result panel, where the paused level no longer counts it down.
        if (level->GetEndTimer() != 0.0f && mCentreTextId != "off")
            ShowCentreText("off");
    }
    // 3.
    if (cRenderer* renderer = cRenderer::GetInstance())
        renderer->ResetStatistics();
    // 4. Before the rows, so that the frame that enters mode 2 already shows them.
    if (mModeTimer != 0.0f)
    {
        mModeTimer -= dt;
        if (mModeTimer <= 0.0f)
        {
            mModeTimer = 0.0f;
            SetMode(mNextMode);
        }
    }
    // 5.
    if (mMode == kModePlaying)
        if (cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr)
            for (int32_t i = 0; i < kTaskRows; ++i)
            {
                UpdateTaskTexts(level, i);
                UpdateTaskMarks(level, i);
                UpdateGoalSlot(level, i);
            }
    // 6-7.
    mSparkleField.Update(dt);
    mBloblightField.Update(dt);
    cInterfaceObject::Update(dt, frameDt);
}

void cGameInterface::FollowLevelLoad()
{
    cGame* game = GetGame();
    if (!game)
        return;
    if (game->GetLoadDelay() != 0.0f)
    {
        mLoadPending = true;
        return;
    }
    if (!mLoadPending)
        return;
    mLoadPending = false;
    // A level loaded by a console line would otherwise keep the last level's meters, rows and buttons.
    const cMenuInterface* menu = game->GetMenuInterface();
    if (!menu || menu->GetPage() != cMenuInterface::kPageLevelLoad)
        SetMode(kModeLevelStart);
}

void cGameInterface::UpdateTitle(cLevel* level, float dt)
{
    cText* title = GetTextWidget(kLevelTitle);
    cText* instruction = GetTextWidget(kLevelInstruction);
    const float before = mLevelClock - dt;
    if (mLevelClock > 1.0f && before <= 1.0f)
    {
        const cString& name = level->GetStringProperty("NameText");
        if (!name.IsEmpty() && name != "NONE")
        {
            title->SetText(GetText(name));
            instruction->SetText(GetText(level->GetStringProperty("InstText")));
            mTitleGoing = false;
            GetImage(kTitleBand)->FadeColour(0x80000000, 1.0f);
            title->FadeColours(0xFFFFFFC0, 0xC0FFC0FF, 1.0f);
            instruction->FadeColours(0xFFFFFFFF, 0xC0FFFFFF, 2.0f);
        }
    }
    // A title dismissed early is already on its way out, quicker than this.
    if (mLevelClock > 4.0f && before <= 4.0f && !mTitleGoing)
        HideTitle(2.0f, 1.0f);
}

bool cGameInterface::IsTitleShowing() const
{
    cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr;
    if (!level || (mMode != kModeLevelStart && mMode != kModePlaying))
        return false;
    const cString& name = level->GetStringProperty("NameText");
    if (name.IsEmpty() || name == "NONE")
        return false;
    const ciImagePanel* band = GetImage(kTitleBand);
    // It shows at 1 s, also after a press before then dismissed it.
    return mLevelClock <= 1.0f || !mTitleGoing ||
           (!band->IsFrozen() && (band->IsFading() || (band->GetColour() >> 24) != 0));
}

void cGameInterface::HideTitle(float bandSeconds, float textSeconds)
{
    ciImagePanel* band = GetImage(kTitleBand);
    cText* title = GetTextWidget(kLevelTitle);
    cText* instruction = GetTextWidget(kLevelInstruction);
    mTitleGoing = true;
    // The band carries its texts: once it has hidden itself it no longer updates them, so a text
    // fade still running would stop half way and show, half faded, wherever the band is drawn again.
    if (band->IsFrozen())
    {
        title->FadeColours(0x00FFFFC0, 0x00FFC0FF, 0.0f);
        instruction->FadeColours(0x00FFFFFF, 0x00FFFFFF, 0.0f);
        return;
    }
    // A fresh fade, so that the band outlasts the texts' shorter ones: a running fade to the same
    // colour would only be cut to the new time, and could end before them.
    band->SetColour(band->GetColour());
    band->FadeColour(0x00000000, bandSeconds);
    title->FadeColours(0x00FFFFC0, 0x00FFC0FF, textSeconds);
    instruction->FadeColours(0x00FFFFFF, 0x00FFFFFF, textSeconds);
}

void cGameInterface::UpdateTreasureMeter(cLevel* level)
{
    // Markers stack upward, 44 units apart, one a frame, as the meter rises.
    if (mNextMarkerY - 44.0f > level->GetMeterY() - 32.0f)
    {
        const cString kind = "orbel_" + cString::FromInt(mMarkerOrbel + 1, -2);
        auto* orbel = GetGame()->GetOrbelCatalogue().FindAs<cModule>(kind);
        auto* marker = new cSprite();
        marker->SetYDown(true);
        marker->SetBillboard(false);
        marker->SetMaterialByName("SYSTEM/blendedgui");
        if (orbel)
            marker->SetTextureByName(orbel->GetStringProperty("ImageGlow"), 0);
        // Drawn in this order: size, y offset, x offset, turn.
        const float size = mRandom.Float(1.0f), dy = mRandom.Float(1.0f);
        const float dx = mRandom.Float(1.0f), turn = mRandom.Float(1.0f);
        marker->SetWidthKeepAspect(128.0f + 48.0f * size);
        marker->SetPosition(68.0f + 12.0f * dx - 6.0f, mNextMarkerY - 192.0f + 16.0f * dy - 8.0f, 0.0f);
        marker->SetRotation(0.36f * turn - 0.18f);
        marker->SetColor(kClear);
        marker->StartColorFade(0xC0FFFFFF, 0.5f);
        GetImage(kMeterBody)->AddModel(marker);
        mMarkers.PushBack(marker);
        mNextMarkerY -= 44.0f;
    }
    // A full meter glows, pulsing until its time is up.
    if (level->IsMeterFull())
    {
        ciImagePanel* glow = GetImage(kMeterGlow);
        if (level->IsMeterFullTimeUp())
        {
            if (glow->GetColour() == kWhite)
                glow->FadeColour(kClear, 2.0f);
        }
        else if (glow->GetColour() == kClear)
            glow->FadeColour(kWhite, 0.5f);
    }
}

void cGameInterface::UpdateDropper(cLevel* level)
{
    const float e = level->GetEndTimer();
    ciImagePanel* dropper = GetImage(kDropper);
    ciImagePanel* corner = GetImage(kCornerFrame);
    const float cornerX = e != 0.0f ? Slide(e, -384.0f) : 0.0f;
    if (!IsPlayType(level->GetStringProperty("Type")))
    {
        dropper->SetFrozen(true);
        corner->SetLocation(cornerX, kCornerFrameY);
        return;
    }
    dropper->SetFrozen(false);
    const int32_t width = ScreenWidth();
    const float margin = level->GetLevelName() == "level_e_01" ? 463.0f : 53.0f;
    const float mouseX = cInterface::GetInstance() ? cInterface::GetInstance()->GetMousePosition().x : 0.0f;
    const float p = std::clamp(mouseX - float(width / 2) + 800.0f, margin, 1600.0f - margin);
    ceOrbel* loaded = level->GetLoadedOrbel();
    GetImage(kDropperLight)
        ->FadeColour(loaded ? DimmedColour(loaded->GetHexProperty("Color")) : 0x00000000, 0.5f);
    if (level->IsPausedOrOver())
        return;
    const cString& name = level->GetLevelName();
    if (name.Length() > 6 && name.At(6) == 'p')
    {
        // A power-up preview: the dropper stays out of sight.
        dropper->SetLocation(dropper->GetX(), -272.0f);
        corner->SetLocation(0.0f, kCornerFrameY);
    }
    else if (e != 0.0f)
    {
        // The level is decided: the frame slides out within 0.67 s after the first second, the dropper
        // rises out of sight within two.
        dropper->SetLocation(dropper->GetX(), Slide(e, -128.0f) - 16.0f);
        corner->SetLocation(cornerX, kCornerFrameY);
    }
    else
    {
        dropper->SetLocation(float(width / 2) + p - 128.0f - 800.0f, -16.0f);
        corner->SetLocation(0.0f, kCornerFrameY);
    }
}

void cGameInterface::UpdateTaskTexts(cLevel* level, int32_t row)
{
    const TaskSlot& slot = level->GetTaskSlot(row);
    const cTaskKindRow& kind = KindRow(slot.kind);
    const int32_t width = ScreenWidth();
    // The time blinks twice a second while it runs low.
    const bool blink = slot.kind == TaskSlot::kTime && slot.state == TaskSlot::kActive &&
                       level->IsTimerMusicOn() && (int32_t(4.0f * mLevelClock) & 1);
    cRowShown& shown = mRows[row];
    if (shown.kind == slot.kind && shown.state == slot.state && shown.target == slot.target &&
        shown.blink == blink && shown.width == width)
        return;
    shown.kind = slot.kind;
    shown.state = slot.state;
    shown.target = slot.target;
    shown.blink = blink;
    shown.width = width;

    cText* description = GetTextWidget(kTaskDescription + row);
    cText* value = GetTextWidget(kTaskValue + row);
    // Texts are made in buffers and the language's in place: a running time changes them every second.
    const int32_t v = slot.target;
    char number[16];
    if (kind.value == kClock)
        Clock(number, v);
    else
        FormatText(number, "%d", v);
    if (slot.state == TaskSlot::kActive && kind.text)
    {
        // 1.
        const char* id = v == 0 && kind.textZero  ? kind.textZero
                         : v == 1 && kind.textOne ? kind.textOne
                                                  : kind.text;
        if (id == kind.text && kind.formatted)
        {
            char text[256];
            FormatText(text, GetTextInPlace(id).CStr(), number);
            description->SetText(text);
        }
        else
            description->SetText(GetTextInPlace(id));
        switch (kind.value)
        {
        case kValue:
            value->SetText(number);
            break;
        case kValueOrBlank:
            value->SetText(v == 0 ? " " : number);
            break;
        case kBlank:
            value->SetText(" ");
            break;
        case kClock:
        {
            char blinking[24];
            FormatText(blinking, "#cb%s", number);
            value->SetText(blink ? blinking : number);
            break;
        }
        default:
            break;
        }
    }
    else if (slot.state == TaskSlot::kFailed)
        // 2. Kinds without a failure text show none.
        description->SetText(kind.failed ? GetTextInPlace(kind.failed).CStr() : " ");
    else
    {
        description->SetText(" ");
        return;
    }
    // 3. Centred over its icon, but never closer than 16 units to the right edge.
    description->Rebuild();
    const float w = description->GetTextWidth();
    description->SetLocation(std::min(float(width - 136 * (row + 1) - 128), float(width) - w / 2.0f - 208.0f),
                             kDescriptionY);
}

void cGameInterface::UpdateTaskMarks(cLevel* level, int32_t row)
{
    const TaskSlot& slot = level->GetTaskSlot(row);
    ciImagePanel* icon = GetImage(kTaskIcon + row);
    ciImagePanel* star = GetImage(kTaskStar + row);
    ciImagePanel* cross = GetImage(kTaskCross + row);
    cText* value = GetTextWidget(kTaskValue + row);
    cRowShown& shown = mRows[row];
    // The effect of a decided task fires once per state change (the marks' colours alone would
    // fire it again after the end-of-level fade has cleared them).
    if (slot.state != TaskSlot::kDone && slot.state != TaskSlot::kFailed)
        shown.firedState = 0;
    const bool done = slot.state == TaskSlot::kDone && star->GetColour() == kClear;
    const bool failed = slot.state == TaskSlot::kFailed && cross->GetColour() == kClear;
    if ((done || failed) && shown.firedState != slot.state)
    {
        // 4-5.
        shown.firedState = slot.state;
        const cTaskEffect& effect = done ? kCompleted : kFailed;
        float r = mRandom.Float(1.0f);
        if (effect.draws == 2)
            r = mRandom.Float(1.0f);
        if (cSoundManager* sound = cSoundManager::GetInstance())
            sound->PlaySound(effect.sound, 0.7f + effect.volumeSpread * r, kTaskPan, 1.0f, false);
        LaunchHalo(level, row, effect.halo, 256.0f, 0.5f);
        star->FadeColour(effect.star, 1.0f);
        cross->FadeColour(effect.cross, 1.0f);
        value->FadeColours(kClear, kClear, 1.0f);
        if (done)
            BurstOverRow(row);
    }
    // 6.
    const float e = level->GetEndTimer();
    if (icon->GetColour() == kClear && slot.state != TaskSlot::kOff && e < 2.0f)
    {
        if (const char* image = KindRow(slot.kind).icon)
            icon->SetImage(image, false);
        value->FadeColours(kWhite, kWhite, 1.0f);
        icon->FadeColour(kWhite, 1.0f);
        LaunchHalo(level, row, 0xFF80C0FF, 160.0f, 5.0f);
    }
    else if (icon->GetColour() == kWhite && (slot.state == TaskSlot::kOff || e > 2.0f))
    {
        icon->FadeColour(kClear, 1.0f);
        star->FadeColour(kClear, 1.0f);
        cross->FadeColour(kClear, 1.0f);
        value->FadeColours(kClear, kClear, 1.0f);
    }
}

void cGameInterface::LaunchHalo(cLevel* level, int32_t row, cColor colour, float size, float seconds)
{
    auto* projectile = dynamic_cast<ceProjectile*>(level->SpawnEntity("projectile", "PROJECTILE"));
    if (!projectile)
        return;
    const ciImagePanel* icon = GetImage(kTaskIcon + row);
    const cVector3 centre(icon->GetX() + 64.0f, icon->GetY() + 64.0f, 0.0f);
    projectile->SetKind(colour, 10, colour, size);
    projectile->Launch(centre, centre, seconds);
}

void cGameInterface::BurstOverRow(int32_t row)
{
    const cVector3 at(float(ScreenWidth() - 68 - 136 * row), 1136.0f, 0.0f);
    Burst(mSparkleEmitter, kSparkleBurst, at);
    Burst(mBloblightEmitter, kBloblightBurst, at);
}

void cGameInterface::UpdateGoalSlot(cLevel* level, int32_t slot)
{
    const cLevel::HiddenGoal& goal = level->GetHiddenGoal(slot);
    ciImagePanel* panel = GetImage(kGoalPanel + slot);
    ciImagePanel* image = GetImage(kGoalImage + slot);
    cText* count = GetTextWidget(kGoalCount + slot);
    const auto hide = [&]
    {
        panel->FadeColour(kClear, 1.0f);
        image->FadeColour(kClear, 1.0f);
        count->FadeColours(0x00404000, 0x00202010, 1.0f);
    };
    if (panel->GetColour() == kClear && goal.id != -1 && goal.remaining > 0)
    {
        panel->FadeColour(kWhite, 1.0f);
        image->FadeColour(kWhite, 1.0f);
        count->FadeColours(0xFF404000, 0xFF202010, 1.0f);
    }
    else if (panel->GetColour() == kWhite && goal.id == -1)
        hide();
    if (goal.id == -1)
        return;
    if (goal.remaining > 0)
        count->SetText("x" + cString::FromInt(goal.remaining));
    else
    {
        // Found: the slot fades out and stays hidden.
        count->SetText(" ");
        hide();
    }
}

void cGameInterface::OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                             cInterfaceObject* other)
{
    cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr;
    // 1. The play field.
    if (sender == this)
    {
        if (!level)
            return;
        if (code == MouseDown && mLevelClock < 5.0f)
            HideTitle(0.4f, 0.3f);
        if (!level->GetLevelName().IsEmpty())
            level->OnEvent(sender, code, eventId, x, y, other);
        return;
    }
    // 2-4. The task icons.
    for (int32_t i = 0; i < kTaskRows; ++i)
    {
        if (sender != mWidgets[kTaskIcon + i])
            continue;
        if (code == MouseEnter && !(level && level->GetEndTimer() > 0.0f))
            GetTextWidget(kTaskDescription + i)->SetFrozen(false);
        else if (code == MouseLeave)
            GetTextWidget(kTaskDescription + i)->SetFrozen(true);
        else if ((code == MouseDown || code == Click) && level)
            level->OnEvent(this, code, eventId, x, y, other);
        return;
    }
    // 5.
    if (sender == mWidgets[kMenuButton] && code == Click)
        OnMenuButton();
}

void cGameInterface::OnMenuButton()
{
    cMenuInterface* menu = GetGame() ? GetGame()->GetMenuInterface() : nullptr;
    cLevel* level = GetGame() ? GetGame()->GetLevel() : nullptr;
    if (mMode != kModePlaying || !menu || !level)
        return;
    if (menu->GetPage() != cMenuInterface::kPageInGame && menu->GetPage() != 12)
        return;
    const cString& type = level->GetStringProperty("Type");
    if (type == "cinematics")
        return;
    if (type == "map")
    {
        menu->AppendNextLevelName("level_m_01");
        menu->SetPage(cMenuInterface::kPageTransition, 11);
        return;
    }
    menu->OpenPauseDialog();
}
