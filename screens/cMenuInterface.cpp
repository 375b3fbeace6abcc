// cMenuInterface.cpp -- the menu layer object: construction, the widget groups, relayout, small methods
#include "screens/cMenuInterface.h"

#include "game/NameRules.h"
#include "game/WholeNumber.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cMousePointer.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "platform/LocalDate.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"

using namespace menu;

namespace
{
// An alpha of 0 in both colours makes the text start invisible; it keeps its place and appears
// only once something fades it in.
constexpr cTextLook kLegalLook{"menufont_02", 40, 48, 0.03f, 1, 0x00FFFFFF, 0x00FFFFFF, 0};
constexpr cTextLook kCoinCounterLook{"menufont_01", 96, 96, 0.04f, 2, 0xFFFFFFFF, 0xFFFFF080, 0};
constexpr cTextLook kClickLook{"menufont_02", 48, 48, 0.03f, 1, 0x00FFFFFF, 0x00FFFFFF, 0};
constexpr cTextLook kVersionLook{"menufont_01", 64, 64, 0.03f, 2, 0x00FFFFFF, 0x00FFFFFF, 0};
// The title starts with alpha 0. ShowCutsceneTitle fades it to these same RGB values with alpha
// FF, so the two sets of colours have to be changed together or the hue shifts during the fade.
constexpr cTextLook kCutsceneTitleLook{"menufont_01", 56, 68, 0, 1, 0x00C0FFE0, 0x0080FFD0, -0.2f};
constexpr cTextLook kCutsceneTextLook{"menufont_02", 48, 64, 0, 1, 0xFF404000, 0xFF202010, -0.3f};
constexpr cButtonLook kStoreButtonLook{
    "gui/menu/buy_button_01", "menufont_02", 61.6f, 0xFF404000, 0xFF202010, 4, 192, 0};
// The price stands on the tile's cream plate: the store button's dark ink, as white there hardly shows.
constexpr cButtonLook kOfferLook{"gui/menu/offer_panel", "menufont_02", 48, 0xFF404000, 0xFF202010, 4, 0, 36};
constexpr const char* kVersion = "v2.84";

// The maker logos of the credits page: texture, then the top-left corner.
struct cLogoRow
{
    const char* texture;
    cMenuPlace corner;
};
constexpr cLogoRow kMakerLogos[2] = {
    {"quibbet/feldanelogo", {0.5f, -528, 128}},
    {"quibbet/morvanelogo", {0.5f, 266, 80}},
};

// A corner frame with its button: frame texture, rest, button place in the frame, caption id.
struct cCornerRow
{
    const char* frame;
    cMenuPlace rest;
    float buttonX;
    const char* caption;
};
// BuildCorners reads these rows by index beside its own arrays of target fields: row 0 must stay
// the left frame with the main menu button, row 1 the right frame with the options button.
constexpr cCornerRow kCorners[2] = {
    {"gui/menu/corner_button_frame_bottom", places::kLeftCornerRest, 21.78f, "GUI_MAINMENU"},
    {"gui/menu/corner_button_frame_rbottom", places::kRightCornerRest, 38.28f, "GUI_OPTIONS"},
};
// The button places, here and in kCorners, are used as they stand and are not multiplied by
// kCornerShare. They already fit the reduced frame (44.22 is 0.66 * 67), so a new share needs new
// places too.
constexpr float kCornerButtonY = 44.22f;
constexpr float kCornerShare = 0.66f;

cResourceManager* Resources()
{
    return cResourceManager::GetInstance();
}

// Builds one credits logo as a bare sprite hung on the holder. It starts hidden in two ways, with
// alpha 0 and with visibility off, so showing it takes both a colour change and SetVisible(true).
cSprite* MakeLogoSprite(cInterfaceObject* holder, const cLogoRow& row, float width)
{
    auto* sprite = new cSprite();
    sprite->SetMaterialByName("SYSTEM/blendedgui");
    sprite->SetTextureByName(row.texture, 0);
    // The width is set after the texture, whose aspect gives the height, and before the position,
    // which reads that height back.
    sprite->SetWidthKeepAspect(256.0f);
    // The row gives the top-left corner but the sprite is placed by its centre, hence half the
    // width (128 of 256) and half the height are added. A logo 200 high with its corner at y 80 is
    // centred at y 180.
    sprite->SetPosition(row.corner.X(width) + 128.0f, row.corner.y + sprite->GetHeight() / 2.0f, 0.0f);
    sprite->SetColor(0x00FFFFFF);
    sprite->SetVisible(false);
    holder->AddModel(sprite);
    return sprite;
}
} // namespace

// Also answers false while there is no resource manager, so a caller takes the texture as absent
// instead of failing.
bool MenuTextureExists(const cString& name)
{
    cResourceManager* resources = Resources();
    return resources && resources->FindTexture(name, false) != nullptr;
}

// Only the intro widgets are made here; the other groups wait for BuildWidgets. The constructor
// also picks the first page, leaving it in mPendingPage with a short mPageTimer instead of
// entering it directly.
cMenuInterface::cMenuInterface() : mHost(GameMenuHost())
{
    // 2.
    SetClassName("MenuInterface");
    SetIgnoreMouse(false);
    SetDrawOrder(3010);
    SetType("MENUINTERFACE");
    SetName("MenuInterface");
    SetRect(0, 0, Width(), 1200);
    // 3. (the fields start at their values in the header)
    mRandom.SeedFromTickCount();
    // 4. to 6.
    BuildIntroWidgets();
    // 7. The lowest brand logo present is the first page.
    mPageTimer = 0.1f;
    // The company page stands when the loop below finds no brand logo.
    mPendingPage = kPageCompany;
    // Counting down lets the lowest number be written last and win: with logos 1 and 3 present,
    // mPendingPage becomes 3 and then 1. Each logo found still gets its picture. The logo's number
    // doubles as its page number, so the brand pages must keep the values 1 to 3.
    for (int32_t n = 3; n >= 1; --n)
    {
        const cString name = "brandlogo" + cString::FromInt(n);
        if (!MenuTextureExists(name))
            continue;
        mPendingPage = n;
        ciImagePanel* logo = mIntro.brandLogos[n - 1];
        logo->SetImage(name, false);
        // The width goes one unit past the screen. The height is read back afterwards to centre
        // the picture on 600, half of the 1200 units of screen height: a picture 900 high gets its
        // top at 150. PlaceIntroWidgets repeats this sum and must stay in step.
        logo->SetSize(Width() + 1.0f, 0.0f);
        logo->SetLocation(0.0f, 600.0f - logo->GetHeight() / 2.0f);
    }
    // 8.
    SetEventHandler(this);
    // The mouse pointer starts out transparent. Each link of the chain may be null, in which case
    // the pointer is left as it is.
    if (cInterface* gui = cInterface::GetInstance())
        if (cMousePointer* pointer = gui->GetMousePointer())
            if (cSprite* sprite = pointer->GetSprite())
                sprite->SetColor(0x00FFFFFF);
}

// The menu owns the objects in mPreload: whatever is added to the list must be allocated with new
// and must not be deleted elsewhere.
cMenuInterface::~cMenuInterface()
{
    for (int32_t i = 0; i < mPreload.Count(); ++i)
        delete mPreload.At(i);
    mPreload.Clear();
}

// Makes what the first pages need before BuildWidgets has run. The x of 0 given to the logos is
// only provisional, as PlaceIntroWidgets sets the real places at the end.
void cMenuInterface::BuildIntroWidgets()
{
    const float w = Width();
    mIntro.spriteHolder = new cInterfaceObject();
    mIntro.spriteHolder->SetName("SpriteHolder");
    mIntro.spriteHolder->AttachTo(this);
    // At the origin, so that the sprites' positions inside the holder are also positions in the
    // menu.
    mIntro.spriteHolder->SetLocation(0, 0);
    for (int32_t i = 0; i < 2; ++i)
        mIntro.makerLogos[i] = MakeLogoSprite(mIntro.spriteHolder, kMakerLogos[i], w);

    mIntro.legal = MakeText(this, "LegalText", kLegalLook, GetText("GAME_LEGAL"), 0, 1152, w, 256);
    mIntro.companyLogo = MakeImage(this, "CompanyLogo", "gui/menu/company_logo_01", 0, 258.5f);
    mIntro.companyLogo->SetColour(0x00FFFFFF);
    for (int32_t n = 0; n < 3; ++n)
    {
        const cString name = "BrandLogo" + cString::FromInt(n + 1);
        // A transparent picture holds the place until the constructor finds a real brand logo.
        // PlaceIntroWidgets tells the two cases apart by this image name, so the name must be the
        // same in both methods.
        ciImagePanel* logo = MakeImage(this, name.CStr(), "gui/main/maingui_transparent", 0, 0);
        logo->SetColour(0x00FFFFFF);
        logo->SetFrozen(true);
        mIntro.brandLogos[n] = logo;
    }
    PlaceIntroWidgets();

    // An opaque white cover beneath the logos: made black, shown, then whitened. The menu's
    // children draw in name order, so its name sorts before every intro logo and text.
    mIntro.whiteCover = new cFader();
    mIntro.whiteCover->SetName("Backdrop");
    mIntro.whiteCover->Create();
    mIntro.whiteCover->SetColour(0xFF000000);
    mIntro.whiteCover->AttachTo(this);
    mIntro.whiteCover->Show();
    mIntro.whiteCover->SetColour(0xFFFFFFFF);
}

// Shared by the first build and by Relayout, so it may run repeatedly: it derives each place from
// the current width alone and skips widgets that are null.
void cMenuInterface::PlaceIntroWidgets()
{
    const float w = Width();
    if (mIntro.legal)
        mIntro.legal->SetRect(0, 1152, w, 256);
    if (mIntro.companyLogo)
        mIntro.companyLogo->SetLocation(w / 2.0f - 512.0f, 258.5f);
    for (ciImagePanel* logo : mIntro.brandLogos)
    {
        if (!logo)
            continue;
        // A logo still holding the placeholder is set as a 1600-unit stage centred on the screen:
        // x is 0 at a width of 1600 and 160 at 1920.
        if (logo->GetImageName() == "gui/main/maingui_transparent")
            logo->SetLocation(w / 2.0f - 800.0f, 0.0f);
        else
        {
            logo->SetSize(w + 1.0f, 0.0f);
            logo->SetLocation(0.0f, 600.0f - logo->GetHeight() / 2.0f);
        }
    }
}

// Builds the remaining widget groups once; later calls return at the guard.
void cMenuInterface::BuildWidgets()
{
    if (mBuilt)
        return;
    BuildTreasureRoom();
    BuildMainMenu();
    BuildCredits();
    BuildEpisodes();
    BuildTreasureButton();
    BuildCoinDisplay();
    BuildLevelChoice();
    BuildOffer();
    BuildStore();
    BuildDialog();
    BuildOptions();
    BuildVersion();
    BuildCutscene();
    // The corner frames come last, so that the right one lies over the cut-scene panel.
    BuildCorners();
    // Set last, because Relayout takes this flag as proof that the groups exist and uses their
    // widgets without null checks.
    mBuilt = true;
}

void cMenuInterface::BuildCoinDisplay()
{
    const float w = Width();
    mShared.coinIcon = MakeImage(this, "CoinIcon", "gui/main/coin_star", places::kCoinIconRest.X(w),
                                 places::kCoinIconRest.y);
    // The starting text has the form that StarCoinText produces, the number followed by "x".
    mShared.coinCounter = MakeText(this, "CoinCounter", kCoinCounterLook, "0x", places::kCoinCounterRest.X(w),
                                   places::kCoinCounterRest.y, 256, 72);
}

void cMenuInterface::BuildOffer()
{
    const float w = Width();
    // The menu's children draw and take the pointer in name order: the offer's name sorts after the
    // store plate's, so the plate that slides in after a refusal leaves the offer seen and clickable.
    mShared.offerPanel = MakeButton(this, "TimedOffer", kOfferLook, "1 #Ca#ca { #C0#c0", this,
                                    places::kOfferRest.X(w), places::kOfferRest.y);
    // The hit margins below are the picture's texels scaled to this size: 8 of 160 texels over 140
    // units is 7, and 13 is 11.375, taken as 11. Another size needs other margins.
    mShared.offerPanel->SetSize(140, 140);
    // Its picture's frame lies 8 of its 160 texels inside the sides and top and 13 above the foot: a press
    // beside the frame (in the field's right lane) is no press on the tile.
    mShared.offerPanel->SetHitMargins(7.0f, 7.0f, 7.0f, 11.0f);
    // As a child of the panel the icon is placed relative to it, so moving the panel, as Relayout
    // does, carries the icon along.
    mShared.offerIcon = MakeImage(mShared.offerPanel, "OfferIcon", "orbels/orbel_pu_bomb_glow", 12, 0);
    mShared.offerIcon->SetSize(112, 112);
    mShared.offerIcon->SetColour(0xFFFFFFFF);
}

void cMenuInterface::BuildStore()
{
    const float w = Width();
    mShared.storePlate = MakeImage(this, "StorePlate", "gui/menu/buy_button_02", places::kStorePlateRest.X(w),
                                   places::kStorePlateRest.y);
    mShared.storePlate->SetSize(192, 0);
    mShared.storePlate->SetFrozen(true);
    // The button hangs on the plate at 0, 0, so it shares the plate's place and needs no move of
    // its own.
    mShared.storeButton = MakeButton(mShared.storePlate, "StoreButton", kStoreButtonLook, " ", this, 0, 0);
    mLevels.storeTitle =
        MakeImage(this, "StoreTitle", "gui/menu/menu_text", places::kTitleAbove.X(w), places::kTitleAbove.y);
    mLevels.storeTitle->SetFrozen(true);
    MakePlateTitle(mLevels.storeTitle, GetText("GUI_STORE"));
}

void cMenuInterface::BuildCorners()
{
    const float w = Width();
    // Pointers to the member fields let one loop fill both corners. The order must match kCorners:
    // left and main menu first, right and options second.
    ciImagePanel** frames[2] = {&mShared.leftCorner, &mShared.rightCorner};
    cButton** buttons[2] = {&mShared.mainCornerButton, &mShared.optionsCornerButton};
    for (int32_t i = 0; i < 2; ++i)
    {
        const cCornerRow& row = kCorners[i];
        ciImagePanel* frame =
            MakeImage(this, i == 0 ? "LeftCorner" : "RightCorner", row.frame, row.rest.X(w), row.rest.y);
        ScaleImageWidth(frame, kCornerShare);
        const cButtonLook look{
            "gui/menu/corner_button", "menufont_01", 61.6f, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0};
        cButton* button = MakeButton(frame, i == 0 ? "MainCornerButton" : "OptionsCornerButton", look,
                                     GetText(row.caption), this, row.buttonX, kCornerButtonY);
        button->SetTextOffset(cVector3(-4.0f, -18.0f, 0.0f));
        // Scaling the frame does not resize its button, so the button gets the same share here.
        button->SetSize(button->GetWidth() * kCornerShare, 0.0f);
        // This has to follow SetSize, since it reads the reduced width: a button 300 wide becomes
        // 198 and leaves its caption 182, or 8 units free on each side.
        button->SetCaptionMaxWidth(button->GetWidth() - 16.0f);
        *frames[i] = frame;
        *buttons[i] = button;
    }
}

void cMenuInterface::BuildVersion()
{
    const float w = Width();
    // The menu's children draw in name order: the prompt's name sorts after the cut-scene panel's, which
    // it stands on.
    // Its dark band ("PromptBand") sorts before it, under it.
    mShared.clickPromptBand = MakeImage(this, "PromptBand", "gui/main/maingui_white", 0, 1000);
    mShared.clickPromptBand->SetColour(0x00000000);
    mShared.clickPrompt = MakeText(this, "PromptText", kClickLook, GetText("GUI_CLICK"), 0, 1000, w, 256);
    // The box is 512 wide and starts 520 from the right edge, which leaves a gap of 8. Relayout
    // repeats these numbers.
    mShared.version = MakeText(this, "Version", kVersionLook, kVersion, w - 520.0f, 1136, 512, 256);
    mShared.version->SetFrozen(true);
}

void cMenuInterface::BuildCutscene()
{
    const float w = Width();
    // 1067 is half the panel's width of 2134, so the panel stays centred and overhangs equally on
    // both sides: at a screen width of 1600 it runs from -267 to 1867.
    mShared.cutscenePanel =
        MakeImage(this, "CutscenePanel", "gui/main/cinematics_panel", w / 2.0f - 1067.0f, 0);
    mShared.cutscenePanel->SetSize(2134, 1203);
    mShared.cutscenePanel->SetColour(0x00010101);
    mShared.cutscenePanel->SetFrozen(true);
    // Places in the panel count from its own left edge. The title's box is centred on the panel,
    // 447 + 1240 / 2 = 1067, and follows it when Relayout moves the panel.
    mShared.cutsceneTitle =
        MakeText(mShared.cutscenePanel, "CutsceneTitle", kCutsceneTitleLook, " ", 447, 32, 1240, 256);
    mShared.cutsceneText =
        MakeText(mShared.cutscenePanel, "CutsceneText", kCutsceneTextLook, " ", 491, 900, 1192, 256);
}

// Fits the built widgets to the current screen width. Fixed widgets are placed directly; what
// depends on the page is either kept, put to rest or rebuilt by entering the page again, so the
// steps after that one can adjust what the page has set up.
void cMenuInterface::Relayout()
{
    if (!mBuilt)
        return;
    const float w = Width();
    // 1.
    SetRect(0, 0, w, 1200);
    // 2.
    mDialog.panel->SetLocation(w / 2.0f - 400.0f, -150.0f);
    mMain.starTotal->SetRect(0, 1100, w, 72);
    mMain.title->SetLocation(w / 2.0f - 512.0f, 370.0f);
    mShared.version->SetRect(w - 520.0f, 1136, 512, 256);
    mLevels.zenText->SetRect(0, 250, w, 500);
    // 3.
    RelayoutOptions();
    // 4.
    mShared.cutscenePanel->SetLocation(w / 2.0f - 1067.0f, 0);
    // Only x depends on the screen width. The current y is kept, as the plate may stand at a
    // different height from one page to another.
    mDialog.titlePlate->SetLocation(w / 2.0f - 256.0f, mDialog.titlePlate->GetY());
    // 5.
    mLevels.titleText->SetRect(0, 44, 512, 72);
    mLevels.nameLine->SetRect(0, 1000, w, 72);
    // 6. The dark stars, and the lit ones that the result animation has finished with.
    for (int32_t i = 0; i < 3; ++i)
    {
        // Three places 128 apart, centred as a group of 384 units: at a width of 1600 they are
        // 608, 736 and 864.
        const float x = w / 2.0f - 192.0f + 128.0f * float(i);
        mDialog.darkStars[i]->SetLocation(x, 300);
        if (mStarAnimationClock == 0.0f)
            mDialog.litStars[i]->SetLocation(x, 300);
    }
    // 7.
    mShared.offerPanel->MoveTo(places::kOfferRest.X(w), places::kOfferRest.y, 1.0f, 0.0f, EaseOut, false);
    // 8.
    mMain.creditColumns[0]->SetRect(400, 256, w, 1200);
    // Both columns keep the full screen width and are shifted 400 to either side, so their middles
    // lie at 1200 and 400 on a screen 1600 wide.
    mMain.creditColumns[1]->SetRect(-400, 256, w, 1200);
    // 9. (with the options, step 3)
    // 10. An open dialog keeps its buttons and recentres them and its message; the intro and the
    // transition pages keep their running setup (a second load or a lost target would follow);
    // every other page lays itself out again with its own argument.
    if (mPage == kPageDialog)
    {
        // Half of a plate's width of 423 is 211.5. The y is kept because an open dialog has
        // already arranged its rows.
        for (ciImagePanel* plate : mDialog.plates)
            plate->SetLocation(w / 2.0f - 211.5f, plate->GetY());
        mDialog.message->SetLocation(w / 2.0f - 325.0f, mDialog.message->GetY());
    }
    else
    {
        // With no dialog open the plates are parked 1000 units below their rows.
        for (int32_t i = 0; i < kDialogButtons; ++i)
            mDialog.plates[i]->SetLocation(w / 2.0f - 211.5f, places::DialogRow(i) + 1000.0f);
        // These range tests rely on the order of the page numbers: a page inserted between either
        // pair of bounds would be treated as an intro or transition page too.
        if ((mPage >= kPageStart && mPage <= kPageCompany) ||
            (mPage >= kPageTransition && mPage <= kPageLevelLoad))
        {
            PlaceIntroWidgets();
            SendGroupsToRest();
        }
        else
        {
            // The number is copied first because mPage is cleared before the call. SetPage then
            // starts from no page, not from the very page it is asked to enter.
            const int32_t page = mPage;
            mPage = kPageNone;
            SetPage(page, mPageArgument);
        }
    }
    // 11.
    if (mPage == kPageCredits)
    {
        MoveTo(mShared.coinIcon, places::kCoinIconShown, 1.5f);
        MoveTo(mShared.coinCounter, places::kCoinCounterShown, 1.5f);
    }
    // 12.
    if (mPage == kPageInGame)
    {
        mHost->SetLevelPaused(false);
        // On a cut-scene level the place is worked out from the frame's own width; other levels
        // use the fixed rest place.
        const cMenuPlace place = IsCutsceneLevelName(mHost->GetLevelName())
                                     ? cMenuPlace{1.0f, -mShared.rightCorner->GetWidth() + 1.0f, 1087.14f}
                                     : places::kRightCornerRest;
        PutAt(mShared.rightCorner, place);
        MoveTo(mShared.rightCorner, place, 1.0f);
    }
    // 13.
    FinishMoves();
}

// The renderer's virtual width counts when it is above 0, otherwise the GUI's width. It is read
// anew on each call, so places computed from an earlier width stay old until Relayout runs.
float cMenuInterface::Width() const
{
    if (cRenderer* renderer = cRenderer::GetInstance())
        if (renderer->GetVirtualWidth() > 0)
            return float(renderer->GetVirtualWidth());
    return cInterface::GetGuiWidth();
}

// The caller supplies the width, which saves reading it again for each widget of a group; MoveTo
// is the same with the current width. A null widget is ignored.
void cMenuInterface::Move(cInterfaceObject* widget, const cMenuPlace& place, float width, float seconds,
                          float delay, bool hide)
{
    if (widget)
        widget->MoveTo(place.X(width), place.y, seconds, delay, EaseOut, hide);
}

void cMenuInterface::MoveTo(cInterfaceObject* widget, const cMenuPlace& place, float seconds, float delay,
                            bool hide)
{
    Move(widget, place, Width(), seconds, delay, hide);
}

// Sets the place at once, where Move and MoveTo glide to it.
void cMenuInterface::PutAt(cInterfaceObject* widget, const cMenuPlace& place)
{
    if (widget)
        widget->SetLocation(place.X(Width()), place.y);
}

cString cMenuInterface::StarCoinText()
{
    return cString::FromInt(WholeNumber(mHost->GetProfileNumber("StarCoins"))) + "x";
}

// Does nothing until BuildCutscene has made the title. The text is replaced before the fade, so
// the new words are the ones that appear.
void cMenuInterface::ShowCutsceneTitle(const cString& text)
{
    if (!mShared.cutsceneTitle)
        return;
    mShared.cutsceneTitle->SetText(text);
    mShared.cutsceneTitle->FadeColours(0xFFC0FFE0, 0xFF80FFD0, 0.5f);
}

// The zero padding keeps the key unambiguous: 5 March 2024 gives "20240305", while unpadded, 11
// January and 1 November would both end in "111". The date is the local one, so the key changes at
// local midnight.
cString cMenuInterface::GetDateKey()
{
    const platform::LocalDate today = platform::Today();
    char buffer[32];
    FormatText(buffer, "%d%02d%02d", today.year, today.month, today.day);
    return cString(buffer);
}

// Saving needs both a profile and the profile list; if either is absent the call is silently
// dropped.
void cMenuInterface::SaveProfile()
{
    if (mHost->HasProfile() && mHost->HasProfileList())
        mHost->SaveProfile();
}

// Episodes count from 0, so episode 1 costs 50. An index out of range also gives 0, which a caller
// cannot tell from an episode that costs nothing.
int32_t cMenuInterface::EpisodeCost(int32_t episode)
{
    static constexpr int32_t kCosts[kEpisodeCount] = {0, 50, 100, 100, 50, 0};
    return episode >= 0 && episode < kEpisodeCount ? kCosts[episode] : 0;
}

// Both arguments count from 0 while the names count from 1: episode 0 and n 11 give "level_1_12".
cString cMenuInterface::GridLevelName(int32_t episode, int32_t n)
{
    char buffer[32];
    FormatText(buffer, "level_%d_%02d", episode + 1, n + 1);
    return cString(buffer);
}

void cMenuInterface::TrackEvent(const cString&, int32_t) {}
void cMenuInterface::TrackScreen(const cString&) {}
void cMenuInterface::ScheduleNotification(const cString&, const cString&, int32_t) {}
void cMenuInterface::OnLeaderboardClicked() {}
void cMenuInterface::OnAchievementsClicked() {}
void cMenuInterface::SubmitScore(int32_t) {}
