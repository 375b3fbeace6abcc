// MenuIntro.cpp -- the intro pages, the transition chain that loads every level, and the quit page
#include "game/NameRules.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cMousePointer.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

using namespace menu;

// Runs the intro pages and the chain of transition, loading and level load that brings in a level.
// Setup methods hand over through mPageTimer and mPendingPage, and a click in the intro goes to
// the pending page at once. The level to bring in waits in mNextLevelName and the page to show
// after it in mPageArgument, which must survive the chain until SetupLevelLoad makes it the
// pending page. Texture names gather in mPreload on the start and loading pages, and StepPreload
// empties that list before the level is asked for.
bool MenuTextureExists(const cString& name);

namespace
{
// The start page's preload, in the order appended; the loading page takes them from the end.
constexpr const char* kIntroPreload[] = {
    "gui/menu/menu_button_a_01",
    "gui/menu/menu_button_a_02",
    "gui/menu/menu_button_b_01",
    "gui/menu/menu_button_b_02",
    "gui/menu/title",
    "gui/menu/check_out",
    "gui/menu/check_in",
};
constexpr const char* kMenuLevel = "level_m_01";
constexpr const char* kMapLevel = "level_map";

void PlayMenuMusic()
{
    if (cSoundManager* sound = cSoundManager::GetInstance())
        sound->PlayMusic("music/menu", 1.0f, 2, 2.0f, 0);
}

void FadeLogo(ciImagePanel* logo, cColor colour, float seconds)
{
    if (logo)
        logo->FadeColour(colour, seconds);
}

// The brand page after this one: 2 or 3 when their logo is present, else the company page.
int32_t NextBrandPage(int32_t after)
{
    // With after = 1, a missing brandlogo2 and a present brandlogo3 the result is 3. The logo
    // number is returned as the page number, so the two numberings must stay equal.
    for (int32_t n = after + 1; n <= 3; ++n)
        if (MenuTextureExists("brandlogo" + cString::FromInt(n)))
            return n;
    return cMenuInterface::kPageCompany;
}
} // namespace

// Puts a level's cut-scene in front of it: "level_e_01" becomes "level_e_01c" when the catalogue
// lists that name. Once the last level was itself a cut-scene the plain name passes through,
// otherwise the same cut-scene would be chosen again and its level never reached.
cString cMenuInterface::ChooseLevelToLoad(const cString& name) const
{
    if (IsCutsceneLevelName(mLastLevelName) || name == kMenuLevel || name == kMapLevel)
        return name;
    const cString cutscene = name + "c";
    return mHost->HasCatalogueLevel(cutscene) ? cutscene : name;
}

void cMenuInterface::SetupStart()
{
    PlayMenuMusic();
    FadeLogo(mIntro.brandLogos[0], 0xFFFFFFFF, 1.0f);
    mPageTimer = 1.0f;
    // The list holds strings made with new; StepPreload deletes each one as it takes it.
    for (const char* name : kIntroPreload)
        mPreload.PushBack(new cString(name));
    mNextLevelName = kMenuLevel;
    mPendingPage = kPageTransition;
    // The brand page is passed as the argument, not as the pending page, because the menu level
    // has to be loaded in between.
    mPageArgument = NextBrandPage(1);
    SetIgnoreMouse(false);
}

void cMenuInterface::SetupBrand2()
{
    FadeLogo(mIntro.brandLogos[1], 0xFFFFFFFF, 0.5f);
    FadeLogo(mIntro.brandLogos[0], 0x00FFFFFF, 0.5f);
    mPageTimer = 2.0f;
    mPendingPage = NextBrandPage(2);
    SetIgnoreMouse(false);
}

void cMenuInterface::SetupBrand3()
{
    FadeLogo(mIntro.brandLogos[2], 0xFFFFFFFF, 0.5f);
    FadeLogo(mIntro.brandLogos[0], 0x00FFFFFF, 0.5f);
    FadeLogo(mIntro.brandLogos[1], 0x00FFFFFF, 0.5f);
    mPageTimer = 2.0f;
    mPendingPage = kPageCompany;
    SetIgnoreMouse(false);
}

void cMenuInterface::SetupCompany()
{
    // 1. to 7.
    PlayMenuMusic();
    for (ciImagePanel* logo : mIntro.brandLogos)
        FadeLogo(logo, 0x00FFFFFF, 0.5f);
    if (mIntro.legal)
        mIntro.legal->FadeColours(0xC08080D0, 0xFF000000, 0.5f);
    FadeLogo(mIntro.companyLogo, 0xFFFFFFFF, 0.5f);
    mPageTimer = 2.0f;
    BuildWidgets();
    mPendingPage = kPageIntroEnd;
    SetIgnoreMouse(false);
}

// A click skips the rest of the current page's wait. The timer is zeroed before SetPage so that a
// new page which sets its own time is not overwritten.
void cMenuInterface::OnIntroEvent(cInterfaceObject*, int code, float, float)
{
    if (code != Click)
        return;
    // The start page's successor is the transition, which does not touch the brand logos, so the
    // change from the first logo to the second is made here.
    if (mPage == kPageStart)
    {
        FadeLogo(mIntro.brandLogos[0], 0x00FFFFFF, 0.5f);
        FadeLogo(mIntro.brandLogos[1], 0xFFFFFFFF, 0.5f);
    }
    mPageTimer = 0.0f;
    SetPage(mPendingPage, mPageArgument);
}

void cMenuInterface::SendGroupsToRest()
{
    // The first transition can come straight from the start page, before BuildWidgets has made the
    // groups used below.
    if (!mBuilt)
        return;
    // 1.1
    if (mShared.storePlate->GetY() > 120.0f)
        PutAt(mShared.storePlate, places::kStorePlateRest);
    MoveTo(mShared.storePlate, places::kStorePlateRest, 1.0f);
    // 1.2
    MoveTo(mEpisodes.treasurePlate, places::kTreasurePlateBelow, 1.0f);
    // 1.3
    CloseDialog();
    // 1.4
    mLevels.nameLine->SetFrozen(true);
    FadeText(mLevels.zenText, 0x00FFFFFF, 1.0f);
    // 1.5
    FadeCutsceneTextOut();
    // 1.6
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
    // 1.7
    FadeText(mShared.version, 0x00000000, 1.0f);
    // 1.8
    MoveTo(mMain.playPlate, places::kPlayPlateRest, 1.0f);
    MoveTo(mMain.gobletButton, places::kGobletRest, 1.0f);
    MoveTo(mMain.leaderboardButton, places::kLeaderboardRest, 1.0f);
    // 1.9
    SendEpisodesAway(true, true);
    // 1.10
    PutAt(mShared.coinIcon, places::kCoinIconRest);
    PutAt(mShared.coinCounter, places::kCoinCounterRest);
    MoveTo(mShared.coinIcon, places::kCoinIconRest, 1.5f);
    MoveTo(mShared.coinCounter, places::kCoinCounterRest, 1.5f);
    // 1.11
    SendLevelPlatesAway();
}

void cMenuInterface::FadeCutsceneTextOut()
{
    mShared.cutsceneTitle->FadeColours(0x00C0E0FF, 0x00C0D0FF, 0.8f);
    FadeText(mShared.cutsceneText, 0x00FFFFFF, 0.8f);
}

void cMenuInterface::SetupTransition()
{
    // 1.
    SendGroupsToRest();
    // 2.
    if (mMain.title)
        mMain.title->FadeColour(0x00FFFFFF, 1.0f);
    // 3.
    mHost->FadeScreen(0xFF000000, 0.5f);
    // 4.
    if (cInterface* gui = cInterface::GetInstance())
        if (cMousePointer* pointer = gui->GetMousePointer())
            if (cSprite* sprite = pointer->GetSprite())
                sprite->StartColorFade(0x00FFFFFF, 0.5f);
    // 5.
    SetIgnoreMouse(true);
    // The wait of 1 s outlasts the 0.5 s fades of screen and pointer, so loading begins behind a
    // black screen.
    mPageTimer = 1.0f;
    mPendingPage = kPageLoading;
}

// Prepares the texture list for the level to come. The ended level's name must be stored before
// ChooseLevelToLoad runs, since that name decides whether a cut-scene goes first.
void cMenuInterface::SetupLoading()
{
    // 1.
    if (mBuilt)
        mShared.cutscenePanel->FadeColour(0x00010101, 1.0f);
    // 2. The first load of a named level ends the intro for good: its panels go.
    const cString live = mHost->GetLevelName();
    if (!live.IsEmpty())
    {
        mLastLevelName = live;
        mHost->ResetLevel();
        DeleteIntroPanels(true);
    }
    // 3. and 4.
    const cString level = ChooseLevelToLoad(mNextLevelName);
    // These images join the end of the list and so load before the names already waiting. From the
    // start page, seven names plus two images give a total of 9, with ImageB loaded first.
    if (mHost->HasCatalogueLevel(level))
        for (const char* property : {"ImageA", "ImageB"})
        {
            const cString image = mHost->GetCatalogueText(level, property);
            if (!image.IsEmpty())
                mPreload.PushBack(new cString(image));
        }
    // 5.
    mPreloadTotal = mPreload.Count();
}

// Loads one texture per call. The call that finds the list empty moves on to the level load, so
// that page follows one step after the last texture.
void cMenuInterface::StepPreload()
{
    if (mPreload.Count() == 0)
    {
        SetPage(kPageLevelLoad, mPageArgument);
        return;
    }
    const int32_t last = mPreload.Count() - 1;
    cString* name = mPreload.At(last);
    Log(0, "Preload " + cString::FromInt(mPreload.Count()) + "[" + *name + "]");
    if (cResourceManager* resources = cResourceManager::GetInstance())
        resources->FindTexture(*name, true);
    // The name is deleted even without a resource manager; the list still shrinks and the chain
    // cannot stall.
    delete name;
    mPreload.RemoveAt(last);
}

// Asks ChooseLevelToLoad again instead of keeping the loading page's answer. Both get the same
// name as long as mNextLevelName and mLastLevelName stay unchanged between the two pages.
void cMenuInterface::SetupLevelLoad()
{
    BuildWidgets();
    mHost->LoadLevel(ChooseLevelToLoad(mNextLevelName));
    SetIgnoreMouse(true);
    mPageTimer = 0.65f;
    mPendingPage = mPageArgument;
}

// Can be called repeatedly: a panel already deleted is null and gets skipped. With companyLogo
// false that logo stays, because SetupIntroEnd still has to fade it.
void cMenuInterface::DeleteIntroPanels(bool companyLogo)
{
    // Addresses of the members rather than copies, so that the loop can null the members
    // themselves.
    ciImagePanel** panels[] = {&mIntro.companyLogo, &mIntro.brandLogos[0], &mIntro.brandLogos[1],
                               &mIntro.brandLogos[2]};
    for (ciImagePanel** panel : panels)
    {
        if (!*panel || (panel == &mIntro.companyLogo && !companyLogo))
            continue;
        // The panel leaves its parent's child list before it is deleted, or the list would keep a
        // dangling pointer.
        RemoveChild(*panel);
        delete *panel;
        *panel = nullptr;
    }
    cResourceManager* resources = cResourceManager::GetInstance();
    if (!resources)
        return;
    if (companyLogo)
    {
        resources->CollectUnusedTextures();
        return;
    }
    // Only the splash images: the rest may be preloaded for pages still to come.
    for (int32_t n = 1; n <= 3; ++n)
        if (cTexture* splash = resources->FindTexture("brandlogo" + cString::FromInt(n), false))
            if (!splash->IsInUse() && !splash->IsKept())
                resources->DestroyTexture(splash);
}

void cMenuInterface::SetupIntroEnd()
{
    // The brand logos faded out on the company page and never show again: their splash images
    // (the largest textures of the game) go now rather than with the first level's load.
    DeleteIntroPanels(false);
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerIntroEnd, 1.0f);
    if (mIntro.legal)
        FadeText(mIntro.legal, 0x00FFFFFF, 1.5f);
    FadeLogo(mIntro.companyLogo, 0x00FFFFFF, 1.5f);
    if (mIntro.whiteCover)
        mIntro.whiteCover->FadeOut(1.5f);
    // Half a second longer than the 1.5 s fades above, so they finish before the main menu is due.
    mPageTimer = 2.0f;
    mPendingPage = kPageMainMenu;
    SetIgnoreMouse(false);
}

void cMenuInterface::SetupQuit()
{
    SetIgnoreMouse(false);
}
