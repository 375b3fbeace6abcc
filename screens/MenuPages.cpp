// MenuPages.cpp -- the menu's page machine: the page table, page switches, the frame step and the events
#include <algorithm>

#include "game/NameRules.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "kernel/cInterpreter.h"
#include "platform/Keyboard.h"
#include "screens/MenuHost.h"
#include "screens/cMenuInterface.h"

namespace
{
// Compared with the dt summed while Escape stays down, so a release before 1 s starts the count
// over.
constexpr float kEscapeHoldToQuit = 1.0f;

// Key events carry their scan code in the float x. The cast drops the fraction, so the comparison
// is one of whole numbers.
bool IsKey(float x, int32_t scanCode)
{
    return int32_t(x) == scanCode;
}

bool IsAltKey(float x)
{
    return IsKey(x, platform::kKeyLeftAlt) || IsKey(x, platform::kKeyRightAlt);
}

// The intro and the transition pages, where a full-screen switch is refused.
bool IsIntroOrLoading(int32_t page)
{
    // This leans on the numeric order of the page ids: every id up to kPageCompany counts as
    // intro, and every id from kPageTransition to kPageLevelLoad as loading. A new page numbered
    // inside either range is treated the same way.
    return page <= cMenuInterface::kPageCompany ||
           (page >= cMenuInterface::kPageTransition && page <= cMenuInterface::kPageLevelLoad);
}
} // namespace

// Every page with a setup or a handler; the ids without a row have neither.
const cMenuInterface::cPageRow cMenuInterface::kPages[] = {
    {kPageStart, &cMenuInterface::SetupStart, &cMenuInterface::OnIntroEvent},
    {kPageBrand2, &cMenuInterface::SetupBrand2, &cMenuInterface::OnIntroEvent},
    {kPageBrand3, &cMenuInterface::SetupBrand3, &cMenuInterface::OnIntroEvent},
    {kPageCompany, &cMenuInterface::SetupCompany, &cMenuInterface::OnIntroEvent},
    {kPageTransition, &cMenuInterface::SetupTransition, nullptr},
    {kPageLoading, &cMenuInterface::SetupLoading, nullptr},
    {kPageLevelLoad, &cMenuInterface::SetupLevelLoad, nullptr},
    {kPageIntroEnd, &cMenuInterface::SetupIntroEnd, nullptr},
    {kPageMainMenu, &cMenuInterface::SetupMainMenu, &cMenuInterface::OnMainMenuEvent},
    {kPageQuit, &cMenuInterface::SetupQuit, nullptr},
    {kPageCredits, &cMenuInterface::SetupCredits, &cMenuInterface::OnCreditsEvent},
    {kPageInGame, &cMenuInterface::SetupInGame, &cMenuInterface::OnInGameEvent},
    {kPageStore, &cMenuInterface::SetupStore, &cMenuInterface::OnStoreEvent},
    {kPageDialog, &cMenuInterface::SetupDialog, &cMenuInterface::OnDialogEvent},
    {kPageEpisodes, &cMenuInterface::SetupEpisodes, &cMenuInterface::OnEpisodesEvent},
    {kPageLevels, &cMenuInterface::SetupLevels, &cMenuInterface::OnLevelsEvent},
    {kPageTreasure, &cMenuInterface::SetupTreasure, &cMenuInterface::OnTreasureEvent},
};

// A linear search that gives null for a page without a row. A row found may still hold a null
// handler, as kPageLoading does, so callers test both before calling.
const cMenuInterface::cPageRow* cMenuInterface::FindPage(int32_t page)
{
    for (const cPageRow& row : kPages)
        if (row.page == page)
            return &row;
    return nullptr;
}

// While a setup runs, mPage still names the page being left; SetupInGame relies on this to tell a
// return from the store. The argument and mPendingPage are stored earlier, so a setup can read
// them. mPage is written last, so it would overwrite the result of a SetPage call made inside a
// setup. Asking for the current page stores the argument but runs no setup.
void cMenuInterface::SetPage(int32_t page, int32_t argument)
{
    // 1. The transition pages keep the page the chain began from.
    if (mPage != kPageTransition && mPage != kPageLoading && mPage != kPageLevelLoad)
        mPreviousPage = mPage;
    // 2.
    mPageArgument = argument;
    // 3.
    if (page == mPage)
        return;
    // Has to come before mPage changes, because the dialog case looks at the page being left.
    FollowPlayInView(page);
    // The offer is a button of the in-game page, clicked there only: it goes with the page, but it
    // survives the store, which returns to the page with the offer still running.
    if (page != kPageInGame && page != kPageStore && IsOfferShowing())
        ForgetOffer();
    // 4.
    EnsureProfile();
    // 5.
    mPendingPage = page;
    // 6.
    if (const cPageRow* row = FindPage(page))
        (this->*row->setup)();
    // 7.
    mPage = page;
}

// A dialog keeps play in view only when opened straight from the in-game page. The transition
// pages leave the flag as it was, and every other page clears it.
void cMenuInterface::FollowPlayInView(int32_t page)
{
    if (page == kPageInGame)
        mPlayInView = true;
    else if (page == kPageDialog)
        mPlayInView = mPage == kPageInGame;
    else if (page != kPageTransition && page != kPageLoading && page != kPageLevelLoad)
        mPlayInView = false;
}

void cMenuInterface::EnsureProfile()
{
    // The first run's profile becomes the current one in the same step, so no setup runs without one.
    if (!mHost->HasProfileList())
        mHost->CreateFirstProfile();
    else if (!mHost->HasProfile())
        mHost->SetProfile("profile0");
}

void cMenuInterface::ReleaseHeldKeys()
{
    mEscapeHeld = false;
    mEscapeHoldTime = 0.0f;
    // Otherwise an Alt released in another window would turn the next plain Enter into a
    // full-screen switch.
    mAltHeld = false;
}

// A page switch made by the page timer takes effect in mid-frame, so the steps after it already
// work on the new page. For the page and blink timers exactly 0 means idle, which is why both are
// set to 0 once they run out.
void cMenuInterface::Update(float dt, float frameDt)
{
    // 1.
    mMenuClock += dt;
    // 2.
    if (!IsIntroOrLoading(mPage) && mHost->IsProfileCorrupted())
    {
        // Cleared first, so the notice opens once and not on every frame. During the intro and
        // loading pages the flag is left standing and is handled on the first page after them.
        mHost->SetProfileCorrupted(false);
        OpenCorruptedProfileNotice();
    }
    // 3. Keys released in another window never report here: away from the front nothing is held.
    if (mHost->IsWindowAway())
        ReleaseHeldKeys();
    if (mEscapeHeld)
    {
        mEscapeHoldTime += dt;
        if (mEscapeHoldTime >= kEscapeHoldToQuit)
        {
            // If the key stays down, a further full second passes before Quit is called again.
            mEscapeHoldTime = 0.0f;
            mHost->Quit(false);
        }
    }
    else
        mEscapeHoldTime = 0.0f;
    // 4.
    StepResultStars(dt);
    if (mPage == kPageTreasure)
        StepTrophies(dt);
    // 5.
    if (mPageTimer != 0.0f)
    {
        mPageTimer -= dt;
        if (mPageTimer <= 0.0f)
        {
            // Cleared before SetPage, so that a timer started by the new page's setup is not wiped
            // out.
            mPageTimer = 0.0f;
            // Tested before the switch, since SetPage replaces mPage.
            if (mPage == kPageLevelLoad)
                mHost->SetHudMode(1);
            SetPage(mPendingPage, mPageArgument);
        }
    }
    // 6.
    if (mBuilt)
    {
        // The offer's clock below runs on the in-game page alone, so an offer carried into the
        // store keeps its remaining time.
        StepZenPanelPulse();
        if (mPage == kPageInGame)
            StepOffer(dt);
    }
    // 7.
    if (mStoreBlinkTimer != 0.0f && mShared.storeButton)
    {
        // The colour flips every third of a second. With 1.5 s left, int(4.5) is 4, even, so
        // white; with 1.1 s left, int(3.3) is 3, odd, so grey. The last third is white.
        mStoreBlinkTimer -= dt;
        if (mStoreBlinkTimer <= 0.0f)
        {
            mStoreBlinkTimer = 0.0f;
            mShared.storeButton->SetOverrideColour(0);
        }
        else
            mShared.storeButton->SetOverrideColour(int32_t(mStoreBlinkTimer * 3.0f) % 2 ? 0xFF606060
                                                                                        : 0xFFFFFFFF);
    }
    if (mBuilt && mPage == kPageEpisodes)
        StepEpisodeStoreBlink();
    // 8.
    if (mBuilt)
        mShared.coinCounter->SetText(StarCoinText());
    // 9.
    if (mPage == kPageLoading)
        StepPreload();
    // 10.
    if (mSliderSampleTimer > 0.0f)
        mSliderSampleTimer = std::max(0.0f, mSliderSampleTimer - dt);
    StepDisplayResetWait();
    if (mPage == kPageDialog)
        StepDialog();
    // Outside these two pages the prompt is faded out on every frame; FadeTextTo keeps the text's
    // fade from restarting. The widget test covers frames before the widgets exist.
    if (mPage == kPageCredits)
        StepCredits();
    else if (mPage == kPageInGame)
        StepInGame(dt);
    else if (mShared.clickPrompt)
        HideClickPrompt();
    // 11.
    cInterfaceObject::Update(dt, frameDt);
}

// Escape is tracked before anything returns, so holding it counts on every page. Character and key
// events end here, and the page handlers get only what remains, such as clicks.
void cMenuInterface::OnEvent(cInterfaceObject* sender, int code, int /*eventId*/, float x, float y,
                             cInterfaceObject* /*other*/)
{
    // 1.
    if (IsKey(x, platform::kKeyEscape) && (code == KeyUp || code == KeyDown))
        mEscapeHeld = code == KeyDown;
    // 2.
    if (code == Char)
        return;
    // 3.
    if (code == KeyUp)
    {
        // Releasing either Alt clears the flag, even if the other is still down.
        if (IsAltKey(x))
            mAltHeld = false;
        return;
    }
    // 4.
    if (code == KeyDown)
    {
        if (IsAltKey(x))
            mAltHeld = true;
        else if (mAltHeld && IsKey(x, platform::kKeyEnter))
        {
            if (!IsIntroOrLoading(mPage))
                mHost->ToggleFullScreen();
        }
        else if (IsKey(x, platform::kKeyEscape))
        {
            // The same press also starts the quit hold counted in Update. Dialogs other than the
            // pause one ignore the key here.
            if (mPage == kPageInGame && !IsCutsceneLevelName(mHost->GetLevelName()))
                OpenPauseDialog();
            else if (mPage == kPageDialog && mDialogKind == kDialogPause)
                ResumeFromPause();
        }
        else if (IsKey(x, platform::kKeySpace))
        {
            if (mPage == kPageInGame)
                OpenPauseDialog();
            else if (mPage == kPageDialog && mDialogKind == kDialogPause)
                ResumeFromPause();
        }
        return;
    }
    // 5.
    if (code == Click && mBuilt)
    {
        if (sender == mMain.gobletButton)
            OnAchievementsClicked();
        else if (sender == mMain.leaderboardButton)
            OnLeaderboardClicked();
    }
    // mPage is read after the shared buttons have acted, so a page change made by them decides
    // which handler gets the click.
    if (const cPageRow* row = FindPage(mPage))
        if (row->handler)
            (this->*row->handler)(sender, code, x, y);
}

void cMenuInterface::OpenPauseDialog()
{
    const cString level = mHost->GetLevelName();
    OpenDialog(kDialogPause, GetText("GUI_PAUSED"), " ", 5, 0.0f, 0.0f);
    SetDialogButton(4, GetText("GUI_QUIT"), true);
    SetDialogButton(0, GetText("GUI_CONTINUEGAME"), true);
    // Slot 1 has one index under both captions; only its text depends on the level.
    SetDialogButton(1, GetText(level == "level_d_01" ? "GUI_NEWLEVEL" : "GUI_RESTARTLEVEL"), true);
    SetDialogButton(2, GetText("GUI_LEVELSELECT"), true);
    SetDialogButton(3, GetText("GUI_OPTIONS"), true);
    mHost->SetLevelPaused(true);
}

// SetupInGame does not lift the level's pause, so it is lifted here before the page returns.
void cMenuInterface::ResumeFromPause()
{
    mHost->SetLevelPaused(false);
    // Coming from the dialog page, SetupInGame closes the dialog and resets the offer clock to 0,
    // so the next offer decision is a full 30 s away.
    SetPage(kPageInGame, kPageInGame);
}
