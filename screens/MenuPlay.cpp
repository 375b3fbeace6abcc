// MenuPlay.cpp -- the in-game page: the power-up offer, the store button, the cut-scene texts with their
// skip button, and the click prompt
//
// The page setup clears the other pages away and hands the mouse to the HUD; the play dialogs and the
// level results come with their own files.
#include <algorithm>
#include <cmath>

#include "game/NameRules.h"
#include "graphics/ColorFunctions.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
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
// The offer: one power-up drop for star coins, 30 s on and 30 s off.
constexpr float kOfferCycle = 30.0f;
// After a purchase no further offer comes in this visit of the page.
constexpr float kOfferBought = 99999.0f;
constexpr int32_t kOfferPrice = 5;
// Every power-up but the swap (2).
constexpr int32_t kOfferCandidates[] = {0, 1, 3, 4, 5, 6};
constexpr int32_t kCandidateCount = int32_t(sizeof kOfferCandidates / sizeof kOfferCandidates[0]);
// Offers come only once the player has a star on this level.
constexpr const char* kOfferUnlockLevel = "level_1_03";
constexpr const char* kCoinGlyph = " #Ca#ca { #C0#c0";
constexpr float kOfferIconWidth = 112.0f;

constexpr cMenuPlace kOfferShown{1.0f, -139.0f, 256.0f};
constexpr cMenuPlace kStorePlateSlidIn{1.0f, -192.0f, 128.0f};
constexpr cMenuPlace kCoinIconInGame{0.5f, 252.0f, 1072.0f};
constexpr cMenuPlace kCoinCounterInGame{0.5f, 4.0f, 1112.0f};

// A floating notice of the offer, centred at x = W - 448.
struct cNoticeRow
{
    const char* text;
    float appear;
    float hold;
    float vanish;
    cColor colour;
    cColor colour2;
    bool besideSign; // the store sign slides in beside it
};
constexpr cNoticeRow kOfferNotice{"GUI_INSTANTOFFER", 0.5f, 1.5f, 3.0f, 0xFFFFFF80, 0xCFFF8020, false};
// In light tints of orange and red: the deep ones sank into the dark band under the notice.
constexpr cNoticeRow kNoCoinsNotice{"GUI_NOTENOUGHCOINS", 0.5f, 2.0f, 1.0f, 0xFFFFC080, 0xCFFF6850, true};
constexpr float kNoticeLeft = -1248.0f;
constexpr float kNoticeY = 288.0f;
constexpr float kNoticeSize = 72.0f;
// The text holder's font, box width and band margin.
constexpr const char* kNoticeFont = "menufont_01";
constexpr float kNoticeBox = 1600.0f;
constexpr float kNoticeBandMargin = 32.0f;
constexpr float kNoticeSignGap = 16.0f;

// How wide a notice's text and its band stand, in the floating texts' font.
float NoticeWidth(const cString& text)
{
    cText measure;
    measure.SetFont(kNoticeFont);
    measure.SetSize(kNoticeBox, kNoticeSize);
    measure.SetFontMetrics(true, kNoticeSize, kNoticeSize, 0.0f, cText::Centred, 0, 0, 0.0f);
    measure.SetText(text);
    measure.Rebuild();
    return measure.GetTextWidth() + 2.0f * kNoticeBandMargin;
}

// Centred at W - 448, unless its end would run under the store sign that slides in beside it.
void ShowOfferNotice(cMenuHost* host, const cNoticeRow& n, float width)
{
    const cString text = GetText(n.text);
    float left = width + kNoticeLeft;
    if (n.besideSign)
    {
        const float signLeft = kStorePlateSlidIn.X(width) - kNoticeSignGap;
        left = std::min(left, signLeft - NoticeWidth(text) / 2.0f - kNoticeBox / 2.0f);
    }
    host->ShowNotice(text, n.appear, n.hold, n.vanish, cVector3(left, kNoticeY, 0.0f), kNoticeSize, n.colour,
                     n.colour2);
}

// The light that flies from the bought offer to the launcher.
constexpr float kLightStartLeft = -64.0f;
constexpr float kLightStartY = 320.0f;
constexpr float kLightTargetDrop = 96.0f;
constexpr float kLightSeconds = 0.5f;
constexpr float kInterfacePan = 0.6666667f;

// The cut-scene.
constexpr cColor kOpaque = 0xFFFFFFFF;
constexpr cColor kPanelHidden = 0x00010101;
constexpr cColor kTextHiddenTop = 0x00404000;
constexpr cColor kTextHiddenBottom = 0x00202010;
constexpr cColor kTitleHiddenTop = 0x00C0E0FF;
constexpr cColor kTitleHiddenBottom = 0x00C0D0FF;
constexpr float kCutsceneTextLeft = 465.0f;
constexpr float kCutsceneTextMiddle = 900.0f + 48.0f;
constexpr float kSlideOutSeconds = 1.0f;

// The click prompt: a pulse of period 1 s that starts 4 s into a level's end. It never fades below
// 70 % and stands on a dark band of its own, so that it reads over the light story and cut-scene
// panels and the dark play field alike.
constexpr cColor kPromptHidden = 0x00FFFFFF;
constexpr cColor kPromptBandShown = 0xC0000000;
constexpr cColor kPromptBandHidden = 0x00000000;
constexpr float kPromptLowest = 0.7f;
constexpr float kPromptBandMarginX = 48.0f;
constexpr float kPromptBandMarginY = 10.0f;
constexpr float kPromptAfterEnd = 4.0f;
constexpr float kPromptY = 1000.0f;
constexpr float kPromptCutsceneY = 1100.0f;
constexpr float kPi = 3.14159265f;

// A fade asked for every frame: started once, so that it runs to its end.
void FadeTextTo(cText* text, cColor top, cColor bottom, float seconds)
{
    if (text && !text->IsHeadingTo(top, bottom))
        text->FadeColours(top, bottom, seconds);
}
} // namespace

void cMenuInterface::SetupInGame()
{
    // 1. and 2.
    BuildWidgets();
    ScheduleNotification(GetText("GUI_PLAY"), GetText("STORE_NOTIFICATION"), 1440);
    // 3. Back from the store the running offer stays, with its time, and comes back in.
    if (mPage != kPageStore)
        ForgetOffer();
    else if (IsOfferShowing())
        MoveTo(mShared.offerPanel, kOfferShown, 1.0f);
    // 4.
    if (IsOfferLevel())
    {
        PutAt(mShared.coinIcon, kCoinIconInGame);
        PutAt(mShared.coinCounter, kCoinCounterInGame);
        MoveTo(mShared.coinIcon, kCoinIconInGame, 1.0f);
        MoveTo(mShared.coinCounter, kCoinCounterInGame, 1.0f);
        mShared.coinCounter->SetText(StarCoinText());
    }
    // 5.
    MoveTo(mLevels.storeTitle, places::kTitleAbove, 1.0f, 0.0f, true);
    MoveTo(mEpisodes.titles[0], places::kTitleAbove, 1.5f, 0.0f, true);
    MoveTo(mEpisodes.titles[1], places::kTitleBelow, 1.5f, 0.0f, true);
    // 6. (the skip button's frame with it)
    MoveTo(mShared.leftCorner, places::kLeftCornerRest, 1.0f);
    MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
    mSkipSlideOut = 0.0f;
    // 7.
    CloseDialog();
    // 8.
    if (mIntro.legal)
        FadeText(mIntro.legal, 0x00FFFFFF, 3.0f);
    if (mIntro.companyLogo)
        mIntro.companyLogo->FadeColour(0x00FFFFFF, 1.5f);
    if (mIntro.whiteCover)
        mIntro.whiteCover->FadeOut(3.0f);
    // 9.
    SetIgnoreMouse(true);
}

void cMenuInterface::ForgetOffer()
{
    mOfferedPowerUp = -1;
    mOfferPrice = 0;
    mOfferTimer = 0.0f;
    if (mShared.offerPanel)
        MoveTo(mShared.offerPanel, places::kOfferRest, 1.0f);
}

bool cMenuInterface::IsOfferTileAt(float x, float y) const
{
    const cButton* tile = mShared.offerPanel;
    const float w = Width();
    if (!tile || tile->GetX() >= w)
        return false;
    return tile->IsInHitArea(x - kOfferShown.X(w), y - kOfferShown.y);
}

bool cMenuInterface::IsOfferLevel()
{
    const cString type = mHost->GetLevelText("Type");
    return type == "orbels" || type == "quest";
}

void cMenuInterface::StepOffer(float dt)
{
    if (mHost->IsLevelPausedOrOver())
        return;
    // 1. The first decision comes 30 s after the page's entry.
    if (mOfferTimer == 0.0f)
    {
        mOfferTimer = kOfferCycle;
        return;
    }
    // 2.
    mOfferTimer -= dt;
    const bool ending = mHost->IsLevelEnding();
    if (mOfferedPowerUp != -1 && ending)
        mOfferTimer = 0.0f;
    // 3.
    if (mOfferTimer > 0.0f)
        return;
    mOfferTimer = 0.0f;
    // 4.
    if (mOfferedPowerUp == -1 && mHost->GetLevelState(kOfferUnlockLevel) >= 1 && !ending && IsOfferLevel() &&
        MakeOffer())
        return;
    // 5.
    WithdrawOffer();
}

// False (and nothing shown) when the drawn power-up's drop is missing from the orbel catalogue.
bool cMenuInterface::MakeOffer()
{
    // 4.1
    const int32_t powerUp = kOfferCandidates[int32_t(mRandom.Float(float(kCandidateCount)))];
    const cString glow =
        mHost->GetOrbelKindText(cString::Format("orbel_pudrop_%02d", powerUp + 1), "ImageGlow");
    if (glow.IsEmpty())
        return false;
    mOfferedPowerUp = powerUp;
    // 4.2
    mOfferPrice = kOfferPrice;
    mShared.offerPanel->SetCaption(cString::FromInt(mOfferPrice) + kCoinGlyph);
    // 4.3
    mOfferTimer = kOfferCycle;
    // 4.4
    mShared.offerIcon->SetImage(glow, false);
    mShared.offerIcon->SetSize(kOfferIconWidth, 0.0f);
    // 4.5
    MoveTo(mShared.offerPanel, kOfferShown, 1.0f);
    // 4.6
    ShowOfferNotice(mHost, kOfferNotice, Width());
    // 4.7
    PutAt(mShared.storePlate, places::kStorePlateInGame);
    return true;
}

void cMenuInterface::WithdrawOffer()
{
    if (mOfferedPowerUp == -1)
        PutAt(mShared.storePlate, places::kStorePlateInGame);
    else
        MoveTo(mShared.storePlate, places::kStorePlateInGame, 1.0f);
    mOfferedPowerUp = -1;
    mOfferPrice = 0;
    MoveTo(mShared.offerPanel, places::kOfferRest, 1.0f);
    mOfferTimer = kOfferCycle;
}

void cMenuInterface::OnInGameEvent(cInterfaceObject* sender, int code, float, float)
{
    if (code != Click || !mBuilt)
        return;
    // 1.
    if (sender == mShared.storeButton)
    {
        mStoreReturnPage = kPageInGame;
        mHost->SetLevelPaused(true);
        SetPage(kPageStore, kPageInGame);
    }
    // 2. It still skips while it slides out after the cut-scene's end.
    else if (sender == mShared.optionsCornerButton)
    {
        if (mHost->GetLevelNumber("Cinematics") != 0.0f || mSkipSlideOut > 0.0f)
            SkipCutscene();
    }
    // 3.
    else if (sender == mShared.offerPanel && mOfferedPowerUp != -1)
    {
        if (mHost->GetProfileNumber("StarCoins") >= float(mOfferPrice))
            BuyOffer();
        else
            RefuseOffer();
    }
}

void cMenuInterface::SkipCutscene()
{
    MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
    mSkipSlideOut = 0.0f;
    mHost->SetLevelNumber("Cinematics", 0.0f);
    mNextLevelName = mHost->GetLevelText("NextLevel");
    if (mNextLevelName == "level_m_01" || mNextLevelName == "level_map")
    {
        // The credits follow the fade page, and they return to the episode page.
        mNextLevelName = "level_m_01";
        SetPageAfterResults(kPageEpisodes);
        SetPage(kPageTransition, kPageCredits);
    }
    else
        SetPage(kPageTransition, kPageInGame);
}

void cMenuInterface::BuyOffer()
{
    const float w = Width();
    // 1. and 2. Coins only for a drop really loaded: once the level's end has begun it takes none, and
    // the offer goes.
    if (!mHost->LoadPowerUpOrbel(mOfferedPowerUp))
    {
        WithdrawOffer();
        return;
    }
    mHost->SetProfileNumber("StarCoins", mHost->GetProfileNumber("StarCoins") - float(mOfferPrice));
    mHost->SaveProfile();
    // 3. and 4.
    mOfferedPowerUp = -1;
    mOfferPrice = 0;
    mOfferTimer = kOfferBought;
    MoveTo(mShared.offerPanel, places::kOfferRest, 1.0f);
    // 5. Without a preview orbel the light stays where it was placed.
    const cVector3 start(w + kLightStartLeft, kLightStartY, 0.0f);
    cVector3 target;
    const bool hasTarget = mHost->GetNextOrbelPosition(target);
    target = target + cVector3(w / 2.0f - 800.0f, kLightTargetDrop, 0.0f);
    mHost->LaunchLight(start, hasTarget ? &target : nullptr, kLightSeconds, 0xC0FFFFFF, 0, 0xFFFFFFFF, 48.0f);
    // 6.
    const float costVolume = mRandom.Range(0.7f, 1.0f);
    mHost->PlaySound("sfx/click_cost", costVolume, kInterfacePan, 1.0f);
    const float volume = mRandom.Range(0.7f, 1.0f);
    const float pitch = mRandom.Range(0.8f, 1.0f);
    mHost->PlaySound("sfx/powerup_swap", volume, (GetX() - 800.0f) / 1200.0f, pitch);
    // 7.
    MoveTo(mShared.storePlate, places::kStorePlateInGame, 1.0f);
}

void cMenuInterface::RefuseOffer()
{
    // 1.
    ShowOfferNotice(mHost, kNoCoinsNotice, Width());
    // 2.
    mHost->PlaySound("sfx/menu_disabled", mRandom.Range(0.7f, 1.0f), kInterfacePan, 1.0f);
    // 3. and 4. The offer stays.
    PutAt(mShared.storePlate, places::kStorePlateInGame);
    MoveTo(mShared.storePlate, kStorePlateSlidIn, 1.0f);
    BlinkStoreButton();
}

void cMenuInterface::StepInGame(float dt)
{
    if (!mBuilt)
        return;
    StepCutscene(dt);
    StepClickPrompt();
}

void cMenuInterface::StepCutscene(float dt)
{
    ciImagePanel* panel = mShared.cutscenePanel;
    cText* text = mShared.cutsceneText;
    if (mSkipSlideOut > 0.0f)
        mSkipSlideOut -= dt;
    // 2. Other levels; a cut-scene that has just ended slides its skip button out.
    if (mHost->GetLevelNumber("Cinematics") == 0.0f)
    {
        if (panel->GetColour() == kOpaque)
        {
            MoveTo(mShared.rightCorner, places::kRightCornerRest, 1.0f);
            mSkipSlideOut = kSlideOutSeconds;
        }
        panel->FadeColour(kPanelHidden, 1.0f);
        FadeTextTo(text, kTextHiddenTop, kTextHiddenBottom, 0.5f);
        FadeTextTo(mShared.cutsceneTitle, kTitleHiddenTop, kTitleHiddenBottom, 0.5f);
        return;
    }
    // 1.1 The move starts anew every frame until the panel is opaque.
    if (panel->GetColour() != kOpaque)
    {
        mShared.optionsCornerButton->SetCaption(GetText("GUI_SKIP"));
        MoveTo(mShared.rightCorner, places::kRightCornerShown, 1.0f);
    }
    // 1.2
    panel->SetFrozen(false);
    panel->FadeColour(kOpaque, 0.45f);
    // 1.3 A new text replaces the old one after a 1 s fade-out and fades in over 1 s.
    const cString wanted = GetText(mHost->GetCutsceneTextId());
    if (mCutsceneTextTimer != 0.0f)
    {
        mCutsceneTextTimer -= dt;
        if (mCutsceneTextTimer <= 0.0f)
        {
            mCutsceneTextTimer = 0.0f;
            text->SetText(wanted);
            FadeText(text, kOpaque, 1.0f);
            text->Rebuild();
            text->SetLocation(kCutsceneTextLeft, kCutsceneTextMiddle - text->GetTextHeight() / 2.0f);
        }
    }
    if (mCutsceneTextTimer == 0.0f && wanted != text->GetText())
    {
        mCutsceneTextTimer = 1.0f;
        text->FadeColours(kTextHiddenTop, kTextHiddenBottom, 1.0f);
    }
}

void cMenuInterface::StepClickPrompt()
{
    // 4.
    if (!mHost->HasLevel())
    {
        HideClickPrompt();
        return;
    }
    // 3.1 Out of the screen while the level ends. The offer goes too: the offer step stops once the end
    // sequence runs, and the level would load no drop for its coins.
    if (mHost->IsLevelEnding())
    {
        if (mOfferedPowerUp != -1)
            WithdrawOffer();
        PutAt(mShared.storePlate, places::kStorePlateRest);
        PutAt(mShared.coinIcon, places::kCoinIconRest);
        PutAt(mShared.coinCounter, places::kCoinCounterRest);
    }
    // 3.2 A pulse of period 1 s.
    float clock = 0.0f;
    float y = kPromptY;
    if (mHost->IsLevelInDialogue())
    {
        clock = mMenuClock;
        if (IsCutsceneLevelName(mHost->GetLevelName()))
            y = kPromptCutsceneY;
    }
    else if (mHost->GetLevelEndTimer() > kPromptAfterEnd)
        clock = mHost->GetLevelEndTimer();
    else
    {
        HideClickPrompt();
        return;
    }
    PulseClickPrompt(clock, y);
}

void cMenuInterface::PulseClickPrompt(float clock, float y)
{
    cText* prompt = mShared.clickPrompt;
    const float strength =
        kPromptLowest + (1.0f - kPromptLowest) * 0.5f * (1.0f + std::sin(2.0f * kPi * (clock - 4.0f)));
    const cColor ink = LerpColor(kOpaque, kPromptHidden, strength);
    prompt->FadeColours(ink, ink, 0.25f);
    prompt->SetRect(0.0f, y, Width(), 256.0f);
    ciImagePanel* band = mShared.clickPromptBand;
    const float width = prompt->GetTextWidth() + 2.0f * kPromptBandMarginX;
    const float height = std::max(prompt->GetTextHeight(), 48.0f) + 2.0f * kPromptBandMarginY;
    band->SetRect((Width() - width) / 2.0f, y - kPromptBandMarginY, width, height);
    band->FadeColour(LerpColor(kPromptBandShown, kPromptBandHidden, strength), 0.25f);
}

void cMenuInterface::HideClickPrompt()
{
    FadeTextTo(mShared.clickPrompt, kPromptHidden, kPromptHidden, 0.5f);
    mShared.clickPromptBand->FadeColour(kPromptBandHidden, 0.5f);
}
