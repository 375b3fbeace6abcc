// MenuTreasure.cpp -- the treasure room: sixteen trophies of the profile's achievements, new ones pulsing
#include <algorithm>
#include <cmath>

#include "graphics/ColorFunctions.h"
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
// Trophy picture and its place in the 1820-wide room picture.
struct cTrophyRow
{
    // Shows the trophies on a wide room picture and their texts under the mouse. BuildTreasureRoom
    // makes everything transparent and deaf to the mouse, SetupTreasure fades it in by achievement
    // state, StepTrophies pulses the new trophies, and LeaveTreasure fades it all out and rebuilds
    // the results dialog if that is where the player came from. The trophy index ties together the
    // picture rows, buttons, glows, timers, achievement names and text numbers, so reordering the
    // rows changes which achievement a picture stands for.
    const char* image;
    float x;
    float y;
};
constexpr cTrophyRow kTrophyRows[cMenuInterface::kTrophies] = {
    {"achievements/achiev_crown", 749, 330},    {"achievements/achiev_diadem", 1117, 711},
    {"achievements/achiev_goblet", 760, 640},   {"achievements/achiev_mask", 1506, 515},
    {"achievements/achiev_orbel_a", 855, 243},  {"achievements/achiev_orbel_b", 1019, 0},
    {"achievements/achiev_orbel_c", 1143, 283}, {"achievements/achiev_pendant", 553, 502},
    {"achievements/achiev_ring_a", 536, 397},   {"achievements/achiev_ring_b", 1422, 642},
    {"achievements/achiev_sceptre", 1166, 445}, {"achievements/achiev_sculp_a", 134, 91},
    {"achievements/achiev_sculp_b", 322, 68},   {"achievements/achiev_sculp_c", 459, 48},
    {"achievements/achiev_skull", 798, 361},    {"achievements/achiev_talisman", 615, 319},
};
constexpr float kRoomWidth = 2134.0f;
// About 1.17: a trophy at x 749 in the table lands at about 878 in the enlarged room. Positions
// and picture widths share this factor, so the trophies stay on their spots.
constexpr float kRoomScale = kRoomWidth / 1820.0f;
constexpr float kPulseSeconds = 3.0f;
constexpr float kPi = 3.14159265f;

constexpr cTextLook kNameLook{"menufont_01", 72, 72, 0, 1, 0xFFFFFFFF, 0xFFFFEF80, -0.2f};
constexpr cTextLook kDescriptionLook{"menufont_01", 56, 56, 0, 1, 0xFFFFFFFF, 0xFF808080, -0.2f};
constexpr cButtonLook kTrophyLook{"", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 4, 0, 0};

// Override colours and glows of a trophy by its state.
constexpr cColor kEarned = 0xFFFEFEFE;
constexpr cColor kUnearned = 0x80101010;
constexpr cColor kPulseDark = 0x90101010;

// Hover colours: name top and bottom, description top and bottom; earned first.
struct cHoverRow
{
    const char* textPrefix;
    cColor name[2];
    cColor description[2];
};
// Row 0 serves a trophy whose achievement state is 0, row 1 one with a higher state;
// OnTreasureEvent picks the row.
constexpr cHoverRow kHover[2] = {
    {"ACH_TODO_", {0xFFFFFFFF, 0xFF808080}, {0xFFC0C0C0, 0xFF606060}},
    {"ACH_DONE_", {0xFFFFFFFF, 0xFFFFEF80}, {0xFFFFFFFF, 0xFFC0C0C0}},
};

// Clears the alpha and keeps the colour, so a text fades out without changing hue: 0xFFFFEF80
// becomes 0x00FFEF80.
cColor Transparent(cColor colour)
{
    return colour & 0x00FFFFFF;
}

// Achievement names count from 0, while TextNumber counts from 1: trophy 0 uses achievement number
// 0 but text number 1.
cString AchievementName(int32_t i)
{
    return "achievement" + cString::FromInt(i, -2);
}

cString TextNumber(int32_t i)
{
    return cString::FromInt(i + 1, -2);
}
} // namespace

// Trophies hang on the background and each glow on its trophy, so their coordinates are relative
// to the parent. Nothing shows or reacts to the mouse until SetupTreasure.
void cMenuInterface::BuildTreasureRoom()
{
    // The room is placed at half the screen width less 1067, half of its own 2134, so it is
    // centred and a narrower screen cuts both sides equally.
    const float w = Width();
    // Children draw in name order: the room must come before the corner frames, whose OK leaves it.
    mTreasure.background =
        MakeImage(this, "HallOfTreasures", "backgrounds/bg_ziraro2_05", w / 2.0f - 1067.0f, 0);
    mTreasure.background->SetSize(kRoomWidth, 0);
    mTreasure.background->SetColour(0x00FFFFFF);
    mTreasure.background->SetFrozen(true);
    for (int32_t i = 0; i < kTrophies; ++i)
    {
        const cTrophyRow& row = kTrophyRows[i];
        cButton* trophy = MakeButton(mTreasure.background, ("Trophy" + cString::FromInt(i)).CStr(),
                                     kTrophyLook, " ", this, row.x * kRoomScale, row.y * kRoomScale);
        // The look has an empty picture name, so MakeButton set none. The picture has to be set
        // before the next line reads its width to scale it.
        trophy->SetImage(row.image);
        trophy->SetSize(trophy->GetWidth() * kRoomScale, 0);
        trophy->SetOverrideColour(0x00010101);
        trophy->SetIgnoreMouse(true);
        mTreasure.trophies[i] = trophy;
        const cString glow = cString(row.image) + "_glow";
        ciImagePanel* panel = MakeImage(trophy, "Glow", glow.CStr(), 0, 0);
        // Scaled by the same factor as the trophy, so that glow and trophy keep their proportions.
        panel->SetSize(panel->GetWidth() * kRoomScale, 0);
        panel->SetColour(0x00FFFFFF);
        mTreasure.glows[i] = panel;
        // Zero means no pulse, which is what StepTrophies tests for.
        mTreasure.timers[i] = 0.0f;
    }
    mTreasure.name = MakeText(mTreasure.background, "TrophyName", kNameLook, " ", 0, 975, kRoomWidth, 256);
    mTreasure.description =
        MakeText(mTreasure.background, "TrophyDescription", kDescriptionLook, " ", 0, 1050, kRoomWidth, 256);
}

// Achievement state 0 is unearned, 1 is earned but not yet seen here, and above 1 is seen. Only
// state 1 starts a pulse timer.
void cMenuInterface::SetupTreasure()
{
    // 1. and 2.
    BuildWidgets();
    if (mPreviousPage == kPageInGame || mPreviousPage == kPageDialog)
        PutAt(mShared.storePlate, places::kStorePlateRest);
    MoveTo(mShared.storePlate, places::kStorePlateRest, 1.0f);
    // Stops the star animation of a results dialog left behind; LeaveTreasure starts it again on
    // the way back.
    mStarAnimationClock = 0.0f;
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    // 3. A trophy is new until its first visit, which marks it seen.
    for (int32_t i = 0; i < kTrophies; ++i)
    {
        cButton* trophy = mTreasure.trophies[i];
        trophy->SetIgnoreMouse(false);
        const cString name = AchievementName(i);
        const int32_t state = mHost->GetAchievementState(name);
        if (state == 1)
        {
            // Marked and saved as soon as the room opens, so the next visit finds state 2 and
            // shows the trophy without a pulse, even if the player leaves before this one ends.
            mHost->SetAchievementState(name, 2);
            mHost->SaveProfile();
            // No override fade is started here, unlike in the other two branches: StepTrophies
            // sets the colour on each step while the timer runs.
            mTreasure.timers[i] = kPulseSeconds;
            mTreasure.glows[i]->FadeColour(0xC0FFFFFF, 4.0f);
        }
        else if (state > 1)
        {
            trophy->FadeOverrideColour(kEarned, 3.0f, false);
            mTreasure.glows[i]->FadeColour(0x40FFFFFF, 4.0f);
        }
        else
        {
            trophy->FadeOverrideColour(kUnearned, 3.0f, false);
            mTreasure.glows[i]->FadeColour(0x20FFFFFF, 4.0f);
        }
    }
    // 4. to 7.
    MoveTo(mShared.leftCorner, places::kLeftCornerShown, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerTreasure, 1.0f);
    mShared.mainCornerButton->SetCaption(GetText("GUI_OK"));
    CloseDialog();
    SendEpisodesAway(true, true);
    // Taken before the coin display is moved out, so LeaveTreasure can bring it back to where it
    // stood. The leading zero leaves the x position independent of the screen width.
    mTreasureCoinIcon = {0.0f, mShared.coinIcon->GetX(), mShared.coinIcon->GetY()};
    mTreasureCoinCounter = {0.0f, mShared.coinCounter->GetX(), mShared.coinCounter->GetY()};
    MoveCoinDisplayOut();
    mTreasure.background->FadeColour(0xFFFFFFFF, 2.0f);
}

// Each running timer counts down from 3 seconds to zero while its trophy swings between the earned
// colour and a dark one.
void cMenuInterface::StepTrophies(float dt)
{
    if (!mBuilt)
        return;
    for (int32_t i = 0; i < kTrophies; ++i)
    {
        float& timer = mTreasure.timers[i];
        // The exact comparison works because a finished timer is set to zero itself, not left
        // slightly below it.
        if (timer == 0.0f)
            continue;
        timer -= dt;
        // Strength of the pulse: 0.75 at timer 3, rising to the full 1 once the timer is down to
        // 2.5.
        const float f = std::min(1.0f, (4.5f - timer) * 0.5f);
        // Three swings a second, nine over the whole pulse. The sine is then mapped from -1..1 to
        // 0..1 as the weight of the dark colour.
        const float p = std::sin(timer * 2.0f * kPi * 3.0f - kPi / 4.0f);
        mTreasure.trophies[i]->SetOverrideColour(LerpColor(kEarned, kPulseDark, (0.5f * p + 0.5f) * f));
        if (timer <= 0.0f)
        {
            // The last step may stop anywhere in a swing, so a short fade brings the trophy to its
            // lasting earned colour.
            mTreasure.trophies[i]->FadeOverrideColour(kEarned, 0.5f, false);
            mTreasure.glows[i]->FadeColour(0x40FFFFFF, 2.0f);
            timer = 0.0f;
        }
    }
}

void cMenuInterface::OnTreasureEvent(cInterfaceObject* sender, int code, float, float)
{
    if (code == Click && sender == mShared.mainCornerButton)
    {
        LeaveTreasure();
        return;
    }
    if (code != MouseEnter && code != MouseLeave)
        return;
    for (int32_t i = 0; i < kTrophies; ++i)
    {
        if (sender != mTreasure.trophies[i])
            continue;
        // The state is read again at each hover. Entering and leaving use the same row, so the
        // texts fade out in the colours they came in with.
        const cHoverRow& hover = kHover[mHost->GetAchievementState(AchievementName(i)) > 0 ? 1 : 0];
        if (code == MouseEnter)
        {
            mTreasure.glows[i]->FadeColour(0xFFFFFFFF, 0.15f);
            mTreasure.name->SetText(GetText("ACH_" + TextNumber(i)));
            mTreasure.name->FadeColours(hover.name[0], hover.name[1], 0.15f);
            // The prefix chooses between the text for an earned trophy and the one for an unearned
            // trophy; the name above is the same for both.
            mTreasure.description->SetText(GetText(hover.textPrefix + TextNumber(i)));
            mTreasure.description->FadeColours(hover.description[0], hover.description[1], 0.35f);
        }
        else
        {
            mTreasure.glows[i]->FadeColour(0x20FFFFFF, 0.35f);
            mTreasure.name->FadeColours(Transparent(hover.name[0]), Transparent(hover.name[1]), 0.35f);
            mTreasure.description->FadeColours(Transparent(hover.description[0]),
                                               Transparent(hover.description[1]), 0.35f);
        }
        return;
    }
}

// Undoes SetupTreasure and goes to mTreasureReturnPage. The dialog is put back by hand because
// SetupTreasure closed it.
void cMenuInterface::LeaveTreasure()
{
    const int32_t back = mTreasureReturnPage;
    const float w = Width();
    // 1. and 2.
    mTreasure.background->FadeColour(0x00FFFFFF, 1.0f);
    for (int32_t i = 0; i < kTrophies; ++i)
    {
        // The trophies stay in place when transparent, so they must stop taking the mouse or they
        // would react on other pages.
        mTreasure.trophies[i]->SetIgnoreMouse(true);
        mTreasure.trophies[i]->FadeOverrideColour(0x00101010, 0.5f, false);
        mTreasure.glows[i]->FadeColour(0x00FFFFFF, 0.4f);
    }
    // 3. The results dialog comes back as it stood, with its own button count and offset.
    if (back == kPageDialog)
    {
        mDialog.message->FadeColours(0xFF404000, 0xFF202010, 1.0f);
        MoveTo(mDialog.titlePlate, places::kDialogTitleShown, 1.0f);
        mDialog.panel->FadeColour(0xFFFFFFFF, 0.5f);
        for (int32_t b = 0; b < kDialogButtons; ++b)
        {
            // Plates beyond the dialog's button count go 1000 lower, out of the way: with two
            // buttons, the plates from index 2 on are sent down.
            const float y = places::DialogRow(b) + (b < mDialogButtonCount ? mDialogButtonOffset : 1000.0f);
            mDialog.plates[b]->MoveTo(places::kDialogPlateColumn.X(w), y, 1.0f, 0.0f, EaseOut, false);
        }
        const cString level = mHost->GetLevelName();
        for (int32_t s = 0; s < 3; ++s)
        {
            // On level_d_01 only the middle star returns, on level_e_01 none, and on other levels
            // all three.
            const bool replay = level == "level_d_01" ? s == 1 : level != "level_e_01";
            if (!replay)
                continue;
            mDialog.darkStars[s]->FadeColour(0x80000000, 0.5f + 0.2f * float(s));
            // Starts the star clock from the beginning, since SetupTreasure had set it to zero.
            // With no star to replay it stays stopped.
            mStarAnimationClock = 0.01f;
        }
        MoveTo(mShared.coinIcon, mTreasureCoinIcon, 1.0f);
        MoveTo(mShared.coinCounter, mTreasureCoinCounter, 1.0f);
    }
    // 4.
    SetPage(back, kPageInGame);
}
