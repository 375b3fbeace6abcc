// MenuPlayDialogs.cpp -- the buttons of the pause dialog and of its follow-ups (quit to the level select,
// quit), of the corrupted-profile notice and of the episode purchase
#include "gui/cButton.h"
#include "gui/cEventHandler.h"
#include "gui/cInterface.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuHost.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

namespace
{
constexpr float kFollowUpButtonOffset = 448.0f;
// The result panel comes up under a player's drop clicks, which may run on through the level's end
// at one every half second or so: it takes presses only once its moves have ended and the mouse
// buttons have then rested this long, so no press of such a run lands on its buttons or store sign.
constexpr float kResultsStandTime = 1.0f;
constexpr float kResultsButtonRest = 1.0f;
} // namespace

int32_t cMenuInterface::DialogButtonOf(cInterfaceObject* sender) const
{
    for (int32_t i = 0; i < kDialogButtons; ++i)
        if (sender == mDialog.buttons[i])
            return i;
    return -1;
}

void cMenuInterface::OnPlayDialogEvent(cInterfaceObject* sender, int code, float x, float)
{
    if (!mBuilt)
        return;
    if (mDialogKind == kDialogOptions)
    {
        OnOptionsEvent(sender, code, x);
        return;
    }
    if (code != Click)
        return;
    if (mDialogKind == kDialogResults)
    {
        if (mResultsArmed)
            OnResultsClick(sender);
        return;
    }
    const int32_t button = DialogButtonOf(sender);
    switch (mDialogKind)
    {
    case kDialogPause:
        OnPauseButton(button);
        break;
    case kDialogQuitToLevels:
        if (button == 0)
        {
            CloseDialog();
            SetPage(kPageEpisodes, kPageInGame);
        }
        else if (button == 1)
            ReturnFromDialog(kPageInGame);
        break;
    case kDialogQuit:
        if (button == 0)
        {
            CloseDialog();
            mHost->Quit(false);
        }
        else if (button == 1)
            ReturnFromDialog(mDialogReturnPage);
        break;
    case kDialogUnlock:
        OnUnlockButton(button);
        break;
    case kDialogCorrupted:
        if (button == 0)
            ReturnFromDialog(mDialogReturnPage);
        break;
    default:
        break;
    }
}

void cMenuInterface::ArmResults()
{
    const cInterface* gui = cInterface::GetInstance();
    const float rest = gui ? gui->GetButtonRest() : kResultsButtonRest;
    if (mMenuClock - mResultsOpenedAt >= kResultsStandTime && rest >= kResultsButtonRest)
        mResultsArmed = true;
}

void cMenuInterface::OnPauseButton(int32_t button)
{
    switch (button)
    {
    case 0:
        ResumeFromPause();
        break;
    case 1:
        // The transition reloads the level being played (on the relaxed level with a new layout).
        SetPage(kPageTransition, kPageInGame);
        break;
    case 2:
        OpenDialog(kDialogQuitToLevels, GetText("GUI_LEVELSELECT"), GetText("GUI_QUITLS"), 2, 0.0f,
                   kFollowUpButtonOffset);
        SetDialogButton(0, GetText("GUI_LEVELSELECT"), true);
        SetDialogButton(1, GetText("GUI_CANCEL"), true);
        break;
    case 3:
        mDialogReturnPage = kPageInGame;
        OpenDialog(kDialogOptions, GetText("GUI_OPTIONS"), " ", 1, 0.0f, kFollowUpButtonOffset);
        SetDialogButton(0, GetText("GUI_OK"), true);
        break;
    case 4:
        CloseDialog();
        mDialogReturnPage = kPageInGame;
        OpenDialog(kDialogQuit, GetText("GUI_QUIT"), GetText("GUI_QUITSURE"), 2, 0.0f, kFollowUpButtonOffset);
        SetDialogButton(0, GetText("GUI_QUIT"), true);
        SetDialogButton(1, GetText("GUI_CANCEL"), true);
        break;
    default:
        break;
    }
}

void cMenuInterface::ReturnFromDialog(int32_t page)
{
    CloseDialog();
    // A notice opened over another dialog would return to the dialog page itself and leave the player
    // on a closed popup: the main menu takes its place.
    if (page == kPageDialog || page <= kPageNone || page >= kPageCount)
        page = kPageMainMenu;
    if (page == kPageInGame)
        mHost->SetLevelPaused(false);
    SetPage(page, kPageInGame);
}

void cMenuInterface::OnUnlockButton(int32_t button)
{
    const int32_t episode = mChosenEpisode;
    if (button == 0)
    {
        const int32_t cost = EpisodeCost(episode);
        const float coins = mHost->GetProfileNumber("StarCoins");
        if (coins >= float(cost) && episode > 0)
        {
            // Written before the page changes: the purchase survives whatever follows.
            mHost->SetProfileNumber("Episode" + cString::FromInt(episode), 1.0f);
            mHost->SetProfileNumber("StarCoins", coins - float(cost));
            mHost->SaveProfile();
            if (cSoundManager* sound = cSoundManager::GetInstance())
                sound->PlaySound("sfx/click_cost", 0.6f, 0.0f, 1.0f, false);
            SetPage(kPageEpisodes, kPageInGame);
        }
        else if (episode >= 1)
        {
            mStoreReturnPage = kPageEpisodes;
            SetPage(kPageStore, kPageInGame);
        }
        else
            SetPage(kPageEpisodes, kPageInGame);
    }
    else if (button == 1)
        SetPage(kPageEpisodes, kPageInGame);
}
