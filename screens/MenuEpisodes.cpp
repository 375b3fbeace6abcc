// MenuEpisodes.cpp -- the episode page: six panels with locks, costs and progress, and the unlock offer
#include "game/WholeNumber.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "kernel/cVector3.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"

using namespace menu;

namespace
{
// One episode panel: its name's text id and the bottom colour of the name. The bonus and endless
// names keep their hues in light tints: navy and dark brown sank into the panels' dark band.
struct cEpisodeRow
{
    const char* name;
    cColor nameBottom;
};
constexpr cEpisodeRow kEpisodes[cMenuInterface::kEpisodeCount] = {
    {"ZIRARO2_EPISODE_01c", 0xFF808080}, {"ZIRARO2_EPISODE_02c", 0xFF808080},
    {"ZIRARO2_EPISODE_03c", 0xFF808080}, {"ZIRARO2_EPISODE_04", 0xFFC0C0FF},
    {"ZIRARO2_EPISODE_05", 0xFFFFE0A0},  {"ZIRARO2_EPISODE_06", 0xFF008080},
};
constexpr cTextLook kNameLook{"menufont_01", 52, 52, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0};
constexpr cTextLook kInfoLook{"menufont_01", 52, 52, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0};
constexpr cButtonLook kTreasureLook{
    "gui/menu/menu_button_b_02", "menufont_01", 64, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0};
// In the order of titlePlaces in BuildEpisodes: the first text stands on the upper plate, the
// second on the lower one.
constexpr const char* kTitleTexts[2] = {"GUI_CHOOSEEP", "GUI_UNLOCKP"};
constexpr cColor kLockedTint = 0xC0604080;
// The other beat of "Free Coins": gold, not the grey it was, which sank into the panel's dark teal.
constexpr cColor kZenPulseBase = 0xFFFFE080;
// Used together with kZenPulseBase for one beat of the pulse; StepZenPanelPulse has the other
// beat's colours.
constexpr cColor kZenPulseText = 0xFFFFC850;
// Compared with the depth itself, so exactly 1000 earns the icon and 999 does not.
constexpr float kDeepDiveIcon = 1000.0f;

// A cost of 0 gives a blank caption rather than a price of 0.
cString CostCaption(int32_t cost)
{
    return cost != 0 ? cString::FromInt(cost) + " #Ca#ca { #C0#c0" : cString(" ");
}

// Story episodes are those before the endless one. They show a star total, the others a best value
// from the profile.
bool IsStory(int32_t k)
{
    return k < cMenuInterface::kEndlessEpisode;
}
} // namespace

// Creates the page's widgets at their places of rest. What depends on the profile, such as locks
// and progress, is filled in by ShowEpisodePanel on each visit.
void cMenuInterface::BuildEpisodes()
{
    const float w = Width();
    const cMenuPlace titlePlaces[2] = {places::kTitleAbove, places::kTitleBelow};
    // Named "Back...", under a dialog's panel (see BuildMainMenu).
    for (int32_t i = 0; i < 2; ++i)
    {
        mEpisodes.titles[i] = MakeImage(this, i == 0 ? "BackEpisodeTitle" : "BackEpisodeTitleLower",
                                        "gui/menu/menu_text", titlePlaces[i].X(w), titlePlaces[i].y);
        mEpisodes.titles[i]->SetFrozen(true);
        MakePlateTitle(mEpisodes.titles[i], GetText(kTitleTexts[i]));
    }
    for (int32_t k = 0; k < kEpisodeCount; ++k)
    {
        // Image numbers start at 1, so panel 0 takes chapter_bg_01. The fixed leading zero suits
        // numbers up to 9.
        const cString image = "gui/menu/chapter_bg_0" + cString::FromInt(k + 1);
        const cMenuPlace rest = places::EpisodeRest(k);
        const bool zen = k == kZenEpisode;
        const cButtonLook look{"", zen ? "menufont_02" : "taskfont_01", 64, 0xFFFFFFFF, 0xFF808080, 3, 0, 0};
        cButton* panel =
            MakeButton(this, ("BackEpisodePanel" + cString::FromInt(k)).CStr(), look,
                       zen ? GetText("GUI_FREECOINS") : CostCaption(EpisodeCost(k)), this, rest.X(w), rest.y);
        panel->SetImage(image);
        panel->SetSize(192, 640);
        panel->SetTextOffset(cVector3(0.0f, -128.0f, 0.0f));
        panel->SetFrozen(true);
        mEpisodes.panels[k] = panel;

        // The lock and info frame are children of this frame, and the frame of the panel, so
        // moving the panel carries them all.
        mEpisodes.frames[k] = MakeImage(panel, "Frame", "gui/menu/chapter_frame", -24, -20);
        mEpisodes.locks[k] = MakeImage(mEpisodes.frames[k], "Lock", "gui/menu/chapter_lock", 0, 240);
        mEpisodes.infoFrames[k] =
            MakeImage(mEpisodes.frames[k], "InfoFrame", "gui/menu/chapter_frame_square", 0, 660);

        cTextLook nameLook = kNameLook;
        nameLook.bottom = kEpisodes[k].nameBottom;
        cText* name = MakeText(panel, "Name", nameLook, GetText(kEpisodes[k].name), 0, 512, 180, 72);
        // The name is laid out first, because its height is needed to place it.
        name->Rebuild();
        // Names end at 616 however tall they are: a height of 52 starts at 564, a height of 104 at
        // 512.
        name->SetLocation(5.0f, 616.0f - name->GetTextHeight());
        mEpisodes.names[k] = name;
        // The endless and free coins panels show two lines, a label over a number, so their text
        // starts 28 higher than the single star line.
        mEpisodes.infos[k] =
            MakeText(panel, "Info", kInfoLook, " ", 0, IsStory(k) ? 706.0f : 678.0f, 180, 72);
    }
    // The free episodes are always open.
    bool unlocked = false;
    for (int32_t k = 0; k < kEpisodeCount; ++k)
        if (EpisodeCost(k) == 0)
        {
            // Written on every build, so a new profile also gets its free episodes; the profile is
            // saved once after the loop rather than for each episode.
            mHost->SetProfileNumber("Episode" + cString::FromInt(k), 1.0f);
            unlocked = true;
        }
    if (unlocked)
        mHost->SaveProfile();
}

void cMenuInterface::BuildTreasureButton()
{
    const float w = Width();
    mEpisodes.treasurePlate = MakeImage(this, "BackTreasurePlate", "gui/menu/menu_button_b_01",
                                        places::kTreasurePlateRest.X(w), places::kTreasurePlateRest.y);
    mEpisodes.treasureButton = MakeButton(mEpisodes.treasurePlate, "TreasureButton", kTreasureLook,
                                          GetText("GUI_TREASUREROOM"), this, 0, 0);
}

// Brings the episode page in from whatever page came before, so it also sends away what the main
// menu, the level page, a popup or a cut-scene may have left on screen.
void cMenuInterface::SetupEpisodes()
{
    BuildWidgets();
    // 1. and 2.
    mMain.starTotal->FadeColours(0x00FFFFFF, 0x00808080, 0.5f);
    // The plate is put at its rest place first, so its slide to the top starts there wherever
    // another page left it.
    PutAt(mShared.storePlate, places::kStorePlateRest);
    MoveTo(mShared.storePlate, places::kStorePlateTop, 1.0f);
    MoveTo(mLevels.storeTitle, places::kTitleAbove, 1.0f, 0.0f, true);
    // 3. and 4.
    mHost->FadeScreen(0x80000000, 0.5f);
    // The last number is a delay: the treasure plate waits a second before it starts to move.
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateShown, 1.0f, 1.0f);
    // 5.
    mLevels.nameLine->SetFrozen(true);
    FadeText(mShared.version, 0x00000000, 1.0f);
    FadeText(mLevels.zenText, 0x00FFFFFF, 1.0f);
    MoveTo(mMain.playPlate, places::kPlayPlateRest, 1.0f, 0.0f, true);
    // 6.
    MoveTo(mShared.leftCorner, places::kLeftCornerShown, 1.0f);
    ShowOptionsCorner();
    mShared.mainCornerButton->SetCaption(GetText("GUI_MAINMENU"));
    // 7. and 8.
    CloseDialog();
    mMain.title->FadeColour(0x00FFFFFF, 1.0f);
    MoveTo(mEpisodes.titles[0], places::kTitleShown, 1.5f);
    MoveTo(mEpisodes.titles[1], places::kTitleBelow, 1.5f);
    // 9.
    for (int32_t k = 0; k < kEpisodeCount; ++k)
        ShowEpisodePanel(k);
    // 10.
    const bool inPlace = mPreviousPage == kPageStore || mPreviousPage == kPageLevels;
    // After the store or the level page the coin display is taken to be in place already, so it is
    // passed false.
    MoveCoinDisplayIn(!inPlace);
    // 11.
    SendLevelPlatesAway();
    // The epilogue of episode 3 ends on this page with its cut-scene still the live level, and only
    // the in-game page fades a cut-scene's panel: it would stay over the episodes with its last text.
    mShared.cutscenePanel->FadeColour(0x00010101, 1.0f);
    FadeCutsceneTextOut();
}

// Reads the profile anew for one panel and sets lock, tint and info text to match, so an episode
// unlocked since the last visit appears open.
void cMenuInterface::ShowEpisodePanel(int32_t k)
{
    cButton* panel = mEpisodes.panels[k];
    cText* info = mEpisodes.infos[k];
    ciImagePanel* infoFrame = mEpisodes.infoFrames[k];
    // Any number but 0 counts as unlocked. Without a profile the host answers 0, so the panel
    // appears locked.
    const bool unlocked = mHost->GetProfileNumber("Episode" + cString::FromInt(k)) != 0.0f;
    if (!unlocked)
    {
        // 9.1
        infoFrame->SetFrozen(true);
        info->SetText(" ");
        mEpisodes.locks[k]->SetFrozen(false);
        panel->SetOverrideColour(kLockedTint);
    }
    else
    {
        if (IsStory(k))
        {
            // 9.2
            int32_t stars = 0;
            for (int32_t n = 0; n < kLevelButtons; ++n)
                stars += mHost->GetLevelState(GridLevelName(k, n));
            // The level states are added up as stars in front of a fixed 45: states of 3 and 2
            // with the rest at 0 give 5/45.
            info->SetText(cString::FromInt(stars) + "/45  }");
            infoFrame->SetFrozen(false);
        }
        else
        {
            // 9.3 and 9.4
            const bool endless = k == kEndlessEpisode;
            // The endless panel shows the greatest depth and the free coins panel its counter; no
            // other episode gets here.
            const float value = mHost->GetProfileNumber(endless ? "MaxDepth" : "ZenCounter");
            const int32_t shown = WholeNumber(value);
            // The test is on the whole number that would be shown, so the frame is hidden whenever
            // the text would read 0.
            infoFrame->SetFrozen(shown == 0);
            if (shown == 0)
                info->SetText(" ");
            else if (endless)
                info->SetText(GetText("GUI_BEST") + "\n" + cString::FromInt(shown) + "m" +
                              (value >= kDeepDiveIcon ? " #Ca#ca }" : ""));
            else
                info->SetText(GetText("GUI_RANK") + "\n" + cString::FromInt(shown) + "  }");
        }
        // 9.5
        mEpisodes.locks[k]->SetFrozen(true);
        panel->SetOverrideColour(0);
        // An open episode has no price to show, but the free coins panel keeps its caption.
        if (k != kZenEpisode)
            panel->SetCaption(" ");
    }
    // 9.6 The middle panels arrive first.
    const float delay = k < 3 ? 0.25f * float(2 - k) : 0.25f * float(k - 3);
    // The delays for panels 0 to 5 are 0.5, 0.25, 0, 0, 0.25 and 0.5 seconds, so the row fills
    // from the middle outwards.
    MoveTo(panel, places::EpisodeShown(k), 1.0f, delay);
}

// Finds the widget that was clicked by comparing addresses and returns at the first match.
void cMenuInterface::OnEpisodesEvent(cInterfaceObject* sender, int code, float, float)
{
    if (code != Click)
        return;
    if (sender == mShared.storeButton)
    {
        // The way back is stored before the page changes, so the store can return here.
        mStoreReturnPage = kPageEpisodes;
        SetPage(kPageStore, kPageInGame);
        return;
    }
    if (sender == mEpisodes.treasureButton)
    {
        mTreasureReturnPage = mPage;
        SetPage(kPageTreasure, kPageInGame);
        return;
    }
    if (sender == mShared.optionsCornerButton)
    {
        OpenOptionsDialog("GUI_OK");
        return;
    }
    if (sender == mShared.mainCornerButton)
    {
        // The next level is named before the transition page is asked for, with the main menu as
        // the page to follow.
        mNextLevelName = "level_m_01";
        SetPage(kPageTransition, kPageMainMenu);
        return;
    }
    for (int32_t k = 0; k < kEpisodeCount; ++k)
    {
        if (sender != mEpisodes.panels[k])
            continue;
        // Stored for a locked episode too, so the choice is known while the unlock offer is open.
        mChosenEpisode = k;
        if (mHost->GetProfileNumber("Episode" + cString::FromInt(k)) != 0.0f)
            SetPage(kPageLevels, kPageInGame);
        else
            OpenUnlockDialog(k);
        return;
    }
}

// Episode index 3 and the endless one have texts of their own without a number; the others are
// given their number counted from 1, so index 1 is offered as 2.
void cMenuInterface::OpenUnlockDialog(int32_t k)
{
    const int32_t cost = EpisodeCost(k);
    const cString costText = cString::FromInt(cost) + " #Ca#ca { #C0#c0 ";
    const cString number = cString::FromInt(k + 1);
    cString title, message;
    if (k == 3)
    {
        title = GetFormattedText("UNLOCK_EPISODEB");
        message = GetFormattedText("UNLOCK_EPISODEB_ASK", costText);
    }
    else if (k == kEndlessEpisode)
    {
        title = GetFormattedText("UNLOCK_EPISODEC");
        message = GetFormattedText("UNLOCK_EPISODEC_ASK", costText);
    }
    else
    {
        title = GetFormattedText("UNLOCK_EPISODE", number);
        message = GetFormattedText("UNLOCK_EPISODE_ASK", number, costText);
    }
    OpenDialog(kDialogUnlock, title, message, 2, -96.0f, 256.0f);
    // The captions follow OpenDialog because it builds the widgets that SetDialogButton needs.
    SetDialogButton(1, GetText("GUI_NO"), true);
    // Having exactly the cost is enough. With too few coins button 0 stays enabled but offers the
    // store instead.
    const bool affordable = float(cost) <= mHost->GetProfileNumber("StarCoins");
    SetDialogButton(0, GetText(affordable ? "GUI_YES" : "GUI_TOSTORE"), true);
}

// With no coins left to collect the panel's colours go to 0. Otherwise the two pairs swap every
// quarter of a second: at clock 1.0 the gold pair shows, at 1.25 the white and grey one.
void cMenuInterface::StepZenPanelPulse()
{
    cButton* zen = mEpisodes.panels[kZenEpisode];
    if (mHost->GetProfileNumber("ZenCoinsLeft") == 0.0f)
        zen->SetColours(0, 0);
    else if (int32_t(4.0f * mMenuClock) % 2 != 0)
        zen->SetColours(0xFFFFFFFF, 0xFFC0C0C0);
    else
        zen->SetColours(kZenPulseBase, kZenPulseText);
}

void cMenuInterface::StepEpisodeStoreBlink()
{
    mShared.storeButton->SetOverrideColour(int32_t(3.0f * mMenuClock) % 2 == 0 ? 0xFFFFFFFF : 0);
}
