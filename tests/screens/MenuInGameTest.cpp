// MenuInGameTest.cpp -- the in-game page: the power-up offer and its purchase, the store button, the
// cut-scene texts and their skip button, the click prompt
#include <cmath>
#include <functional>

#include "MenuTestSupport.h"
#include "gui/cText.h"
#include "kernel/cInterpreter.h"

using namespace menutest;
using M = cMenuInterface;

namespace
{
class MenuInGame : public MenuTest
{
  protected:
    // A level of the type played from the in-game page, with stars on the level that opens the offers.
    void Play(const char* type = "orbels", int stars = 1, float coins = 10.0f)
    {
        host.levelName = "level_1_05";
        host.levelTexts["Type"] = type;
        host.levelStates["level_1_03"] = stars;
        host.numbers["StarCoins"] = coins;
        host.ListPowerUpDrops();
        MenuOn(M::kPageInGame);
    }
    // Whole seconds of play at half-second frames (timers stay exact).
    void PlayFor(float seconds) { Run(seconds, 0.5f); }
    bool OfferShown()
    {
        Settle();
        return At(menu->Shared().offerPanel, Width() - 139.0f, 256.0f);
    }
    bool OfferAway()
    {
        Settle();
        return At(menu->Shared().offerPanel, Width() + 16.0f, 256.0f);
    }
    void ClickOffer() { ClickOn(menu->Shared().offerPanel); }
    std::string NoticeLine(const char* id, const char* timing, const char* colours)
    {
        char line[160];
        std::snprintf(line, sizeof line, "Notice %s %s (%g, 288) 72 %s", GetText(id).CStr(), timing,
                      double(Width() - 1248.0f), colours);
        return line;
    }
};

TEST_F(MenuInGame, OfferTimingPriceAndPurchase)
{
    // Each case plays from the page's entry; offers are decided every 30 s after a first 30 s wait.
    struct Case
    {
        const char* name;
        const char* type;
        int stars; // on level_1_03
        float coins;
        std::function<void()> play;
        bool shown; // the offer at the right edge at the end
        float coinsAfter;
        int loads;        // power-up drops loaded into the launcher
        const char* call; // a call the game must have seen, or ""
    };
    const std::string offerNotice = NoticeLine("GUI_INSTANTOFFER", "0.5 1.5 3", "ffffff80 cfff8020");
    const Case cases[] = {
        {"nothing in the first 30 s", "orbels", 1, 10, [this] { PlayFor(30.0f); }, false, 10, 0, ""},
        {"offered after 30 s", "orbels", 1, 10, [this] { PlayFor(31.0f); }, true, 10, 0, offerNotice.c_str()},
        {"quest levels too", "quest", 1, 10, [this] { PlayFor(31.0f); }, true, 10, 0, ""},
        {"shown for 30 s", "orbels", 1, 10, [this] { PlayFor(60.0f); }, true, 10, 0, ""},
        {"withdrawn after 30 s", "orbels", 1, 10, [this] { PlayFor(61.0f); }, false, 10, 0, ""},
        {"the next one 30 s later", "orbels", 1, 10, [this] { PlayFor(91.0f); }, true, 10, 0, ""},
        {"no offer of a drop missing from the catalogue", "orbels", 1, 10,
         [this]
         {
             host.orbelKindTexts.clear();
             PlayFor(200.0f);
         },
         false, 10, 0, ""},
        {"no star on level_1_03", "orbels", 0, 10, [this] { PlayFor(200.0f); }, false, 10, 0, ""},
        {"other level types", "hidden", 1, 10, [this] { PlayFor(200.0f); }, false, 10, 0, ""},
        {"pauses do not count", "orbels", 1, 10,
         [this]
         {
             PlayFor(31.0f);
             host.paused = true;
             PlayFor(100.0f);
             host.paused = false;
             PlayFor(29.0f);
         },
         true, 10, 0, ""},
        {"bought with 5 coins", "orbels", 1, 5,
         [this]
         {
             PlayFor(31.0f);
             ClickOffer();
         },
         false, 0, 1, ""},
        {"no offer after a purchase", "orbels", 1, 50,
         [this]
         {
             PlayFor(31.0f);
             ClickOffer();
             PlayFor(600.0f);
         },
         false, 45, 1, ""},
        {"refused with 4 coins: the offer stays", "orbels", 1, 4,
         [this]
         {
             PlayFor(31.0f);
             ClickOffer();
         },
         true, 4, 0, "Sound sfx/menu_disabled"},
        {"a click with no offer does nothing", "orbels", 1, 10, [this] { ClickOffer(); }, false, 10, 0, ""},
        // The end sequence stops the offer step; the offer goes all the same.
        {"the end begins while it shows", "orbels", 1, 10,
         [this]
         {
             PlayFor(31.0f);
             host.endTimer = 3.0f;
             PlayFor(1.0f);
             ClickOffer();
         },
         false, 10, 0, ""},
        // A click in the end's first frame, before any step, takes no coins for a drop not loaded.
        {"bought as the end begins", "orbels", 1, 10,
         [this]
         {
             PlayFor(31.0f);
             host.endTimer = 0.02f;
             ClickOffer();
         },
         false, 10, 0, ""},
        {"no offer once the end has begun", "orbels", 1, 10,
         [this]
         {
             host.endTimer = 0.5f;
             PlayFor(200.0f);
         },
         false, 10, 0, ""},
    };
    for (const Case& c : cases)
    {
        Restart();
        Play(c.type, c.stars, c.coins);
        const int savesBefore = host.saves;
        c.play();
        EXPECT_EQ(OfferShown(), c.shown) << c.name;
        if (!c.shown)
        {
            EXPECT_TRUE(OfferAway()) << c.name;
        }
        EXPECT_EQ(host.numbers["StarCoins"], c.coinsAfter) << c.name;
        int loads = 0;
        for (const std::string& call : host.calls)
            loads += call.rfind("LoadPowerUp ", 0) == 0;
        EXPECT_EQ(loads, c.loads) << c.name;
        EXPECT_EQ(host.saves - savesBefore, c.loads) << c.name;
        if (*c.call)
        {
            EXPECT_EQ(host.Count(c.call), 1) << c.name;
        }
    }
}

TEST_F(MenuInGame, OffersNeverTheSwapAndAlwaysCostFive)
{
    Play();
    std::set<std::string> seen;
    for (int n = 0; n < 120; ++n)
    {
        PlayFor(n == 0 ? 31.0f : 60.0f);
        ASSERT_TRUE(OfferShown()) << n;
        seen.insert(menu->Shared().offerIcon->GetImageName().CStr());
        EXPECT_STREQ(menu->Shared().offerPanel->GetCaption().CStr(), "5 #Ca#ca { #C0#c0") << n;
        EXPECT_NEAR(menu->Shared().offerIcon->GetWidth(), 112.0f, 0.01f);
    }
    const std::set<std::string> candidates = {"orbels/orbel_pu_beam_glow",   "orbels/orbel_pu_lightning_glow",
                                              "orbels/orbel_pu_bomb_glow",   "orbels/orbel_pu_ghost_glow",
                                              "orbels/orbel_pu_bouncy_glow", "orbels/orbel_pu_rainbow_glow"};
    EXPECT_EQ(seen, candidates);
}

TEST_F(MenuInGame, PurchaseLoadsTheOfferedDropAndSendsALightToThePreview)
{
    const struct
    {
        const char* name;
        bool preview;
        const char* light;
    } cases[] = {
        {"with a preview orbel", true, "Light (%g, 320) to (%g, 496) 0.5 c0ffffff 0 ffffffff 48"},
        {"without one the light stays idle", false, "Light (%g, 320) idle c0ffffff 0 ffffffff 48"},
    };
    for (const auto& c : cases)
    {
        Restart();
        Play("orbels", 1, 12);
        host.hasNextOrbel = c.preview;
        host.nextOrbel = cVector3(700.0f, 400.0f, 0.0f);
        PlayFor(31.0f);
        const std::string icon = menu->Shared().offerIcon->GetImageName().CStr();
        ClickOffer();
        char light[160];
        std::snprintf(light, sizeof light, c.light, double(Width() - 64.0f),
                      double(700.0f + Width() / 2 - 800));
        EXPECT_EQ(host.Count(light), 1) << c.name;
        // The drop loaded is the one whose glow the offer showed.
        std::string loaded;
        for (const std::string& call : host.calls)
            if (call.rfind("LoadPowerUp ", 0) == 0)
                loaded = "orbel_pudrop_0" + std::to_string(std::stoi(call.substr(12)) + 1);
        EXPECT_EQ(host.orbelKindTexts[loaded]["ImageGlow"], icon) << c.name;
        ASSERT_EQ(host.sounds.size(), 2u) << c.name;
        EXPECT_EQ(host.sounds[0].name, "sfx/click_cost");
        EXPECT_NEAR(host.sounds[0].pan, 2.0f / 3.0f, 1e-6);
        EXPECT_EQ(host.sounds[0].pitch, 1.0f);
        EXPECT_EQ(host.sounds[1].name, "sfx/powerup_swap");
        EXPECT_NEAR(host.sounds[1].pan, -2.0f / 3.0f, 1e-6);
        EXPECT_GE(host.sounds[1].pitch, 0.8f);
        EXPECT_LT(host.sounds[1].pitch, 1.0f);
        for (const auto& sound : host.sounds)
        {
            EXPECT_GE(sound.volume, 0.7f);
            EXPECT_LT(sound.volume, 1.0f);
        }
        EXPECT_EQ(menu->GetPage(), M::kPageInGame);
    }
}

TEST_F(MenuInGame, RefusalSlidesTheStoreButtonInUntilTheNextDecision)
{
    Play("orbels", 1, 4);
    PlayFor(31.0f);
    ClickOffer();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].name, "sfx/menu_disabled");
    EXPECT_NEAR(host.sounds[0].pan, 2.0f / 3.0f, 1e-6);
    Run(0.25f);
    EXPECT_NE(menu->Shared().storeButton->GetOverrideColour(), 0u) << "the store button blinks";
    Settle();
    EXPECT_TRUE(At(menu->Shared().storePlate, Width() - 192.0f, 128.0f));
    PlayFor(5.0f);
    EXPECT_EQ(menu->Shared().storeButton->GetOverrideColour(), 0u) << "for 5 s";
    // The offer is withdrawn at its 30 s and the store button leaves with it.
    PlayFor(25.0f);
    Settle();
    EXPECT_TRUE(OfferAway());
    EXPECT_TRUE(At(menu->Shared().storePlate, Width() + 16.0f, 128.0f));
}

// "Not enough star coins!" floats on its band at the store sign's height: its band ends left of the
// sign that slides in at the right edge (its end ran under the sign).
TEST_F(MenuInGame, TheRefusalNoticeEndsBeforeTheStoreSign)
{
    Play("orbels", 1, 4);
    PlayFor(31.0f);
    ClickOffer();
    Settle();
    const cString text = GetText("GUI_NOTENOUGHCOINS");
    const std::string head = std::string("Notice ") + text.CStr() + " 0.5 2 1 (";
    float left = 0.0f, y = 0.0f;
    int notices = 0;
    for (const std::string& call : host.calls)
        if (call.rfind(head, 0) == 0)
        {
            ++notices;
            ASSERT_EQ(std::sscanf(call.c_str() + head.size(), "%f, %f", &left, &y), 2) << call;
            EXPECT_NE(call.find(") 72 ffffc080 cfff6850"), std::string::npos) << call;
        }
    ASSERT_EQ(notices, 1);
    EXPECT_EQ(y, 288.0f);
    // As the text holder lays it out: centred in its 1600-unit box, in its font, 32 units of band
    // either side.
    cText measure;
    measure.SetFont("menufont_01");
    measure.SetSize(1600.0f, 72.0f);
    measure.SetFontMetrics(true, 72.0f, 72.0f, 0.0f, cText::Centred, 0, 0, 0.0f);
    measure.SetText(text);
    measure.Rebuild();
    ASSERT_GT(measure.GetTextWidth(), 300.0f);
    const float end = left + 800.0f + measure.GetTextWidth() / 2.0f + 32.0f;
    const cInterfaceObject* sign = menu->Shared().storePlate;
    EXPECT_TRUE(At(sign, Width() - 192.0f, 128.0f));
    EXPECT_LE(end, sign->GetX()) << "the band ends at " << end;
    EXPECT_GE(left + 800.0f - measure.GetTextWidth() / 2.0f - 32.0f, 0.0f) << "and begins on the screen";
}

TEST_F(MenuInGame, StoreButtonPausesAndTheStoreKeepsTheOffer)
{
    Play("orbels", 1, 4);
    PlayFor(31.0f);
    ClickOffer();
    PlayFor(10.0f);
    ClickOn(menu->Shared().storeButton);
    EXPECT_EQ(menu->GetPage(), M::kPageStore);
    EXPECT_EQ(menu->GetStoreReturnPage(), M::kPageInGame);
    EXPECT_TRUE(host.paused);
    // In the store the offer keeps its time, standing still, off the page (nothing of play shows on a
    // menu page); a click on it does nothing.
    PlayFor(100.0f);
    ClickOffer();
    EXPECT_EQ(host.sounds.size(), 1u);
    EXPECT_TRUE(menu->IsOfferShowing());
    EXPECT_TRUE(OfferAway());
    ClickOn(menu->Shared().mainCornerButton);
    EXPECT_EQ(menu->GetPage(), M::kPageInGame);
    EXPECT_FALSE(host.paused);
    EXPECT_TRUE(OfferShown());
    PlayFor(19.0f);
    EXPECT_TRUE(OfferShown()) << "the rest of its 30 s";
    PlayFor(1.0f);
    EXPECT_TRUE(OfferAway());
}

TEST_F(MenuInGame, EnteringAgainFromAnotherPageRestartsTheCycle)
{
    Play();
    PlayFor(31.0f);
    ASSERT_TRUE(OfferShown());
    // The pause dialog and back: no offer for the next 30 s.
    Key(true, 57);
    Key(false, 57);
    Key(true, 57);
    Key(false, 57);
    ASSERT_EQ(menu->GetPage(), M::kPageInGame);
    EXPECT_TRUE(OfferAway());
    PlayFor(30.0f);
    EXPECT_TRUE(OfferAway());
    PlayFor(1.0f);
    EXPECT_TRUE(OfferShown());
}

// The offer is a button of this page only: leaving for any page but the store takes it away.
TEST_F(MenuInGame, LeavingThePageForAnyPageButTheStoreWithdrawsTheOffer)
{
    struct Case
    {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"pause", [this] { Key(true, 57); }},
        {"episodes", [this] { menu->SetPage(M::kPageEpisodes, M::kPageInGame); }},
        {"levels", [this] { menu->SetPage(M::kPageLevels, M::kPageInGame); }},
        {"main menu", [this] { menu->SetPage(M::kPageMainMenu, M::kPageInGame); }},
        {"credits", [this] { menu->SetPage(M::kPageCredits, M::kPageEpisodes); }},
        {"treasure", [this] { menu->SetPage(M::kPageTreasure, M::kPageEpisodes); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Play();
        PlayFor(31.0f);
        ASSERT_TRUE(OfferShown());
        c.leave();
        EXPECT_TRUE(OfferAway());
        EXPECT_FALSE(menu->IsOfferShowing());
        ClickOffer();
        EXPECT_TRUE(host.sounds.empty()) << "nothing left to click";
    }
}

// After a refusal the store plate slides in next to the offer, over part of it: the offer stays on top,
// seen and clicked.
TEST_F(MenuInGame, TheOfferStaysAboveTheStorePlateThatSlidesIn)
{
    Play("orbels", 1, 4);
    PlayFor(31.0f);
    ClickOffer();
    Settle();
    ASSERT_TRUE(At(menu->Shared().storePlate, Width() - 192.0f, 128.0f));
    const cNamedList& children = menu->GetChildren();
    EXPECT_GT(children.FindIndex(menu->Shared().offerPanel->GetName()),
              children.FindIndex(menu->Shared().storePlate->GetName()))
        << "drawn later";
    for (const float y : {256.0f + 20.0f, 256.0f + 70.0f})
    {
        cInterfaceObject* hit = menu->HitTest(Width() - 139.0f + 70.0f, y);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == menu->Shared().offerPanel || hit->GetParentWidget() == menu->Shared().offerPanel)
            << hit->GetName().CStr();
    }
}

TEST_F(MenuInGame, CoinDisplayInOfferLevelsAndAwayOnceTheLevelEnds)
{
    Play("quest", 1, 17);
    EXPECT_STREQ(menu->Shared().coinCounter->GetText().CStr(), "17x");
    EXPECT_TRUE(At(menu->Shared().coinIcon, Width() / 2 + 252.0f, 1072.0f));
    EXPECT_TRUE(At(menu->Shared().coinCounter, Width() / 2 + 4.0f, 1112.0f));
    host.endTimer = 0.5f;
    Run(1.0f / 64.0f);
    EXPECT_TRUE(At(menu->Shared().coinIcon, Width() + 240.0f, 16.0f));
    EXPECT_TRUE(At(menu->Shared().coinCounter, Width() - 8.0f, 64.0f));
    EXPECT_TRUE(At(menu->Shared().storePlate, Width() / 2 + 268.0f, -224.0f));
}

class MenuCutscene : public MenuTest
{
  protected:
    void PlayCutscene(const char* next = "level_1_02")
    {
        host.levelName = "level_1_02c";
        host.levelTexts["Type"] = "cinematics";
        host.levelTexts["NextLevel"] = next;
        host.levelNumbers["Cinematics"] = 1.0f;
        host.cutsceneTextId = "CS_1_02_A";
        MenuOn(M::kPageInGame);
    }
    cText* Text() { return menu->Shared().cutsceneText; }
    void Skip() { ClickOn(menu->Shared().optionsCornerButton); }
};

TEST_F(MenuCutscene, PanelSkipButtonAndTextsFadeInTurn)
{
    PlayCutscene();
    Run(0.5f);
    EXPECT_EQ(menu->Shared().cutscenePanel->GetColour(), 0xFFFFFFFFu);
    EXPECT_STREQ(menu->Shared().optionsCornerButton->GetCaption().CStr(), GetText("GUI_SKIP").CStr());
    // The first text comes after the blank one has faded for 1 s.
    EXPECT_STRNE(Text()->GetText().CStr(), GetText("CS_1_02_A").CStr());
    Run(0.53125f);
    EXPECT_STREQ(Text()->GetText().CStr(), GetText("CS_1_02_A").CStr());
    EXPECT_NEAR(Text()->GetX(), 465.0f, 0.01f);
    EXPECT_NEAR(Text()->GetY(), 948.0f - Text()->GetTextHeight() / 2.0f, 0.01f);
    EXPECT_GT(Text()->GetTextHeight(), 0.0f);
    Run(1.0f);
    EXPECT_EQ(Text()->GetTopColour(), 0xFFFFFFFFu);
    // The level sets the next text: the old one fades out for 1 s, then the new one fades in.
    host.cutsceneTextId = "CS_1_02_B";
    Run(0.5f);
    EXPECT_STREQ(Text()->GetText().CStr(), GetText("CS_1_02_A").CStr());
    EXPECT_LT(ColorAlpha(Text()->GetTopColour()), 0xC0u);
    Run(0.53125f);
    EXPECT_STREQ(Text()->GetText().CStr(), GetText("CS_1_02_B").CStr());
    Settle();
    EXPECT_TRUE(At(menu->Shared().rightCorner, Width() - 252.78f, 1087.14f));
}

TEST_F(MenuCutscene, SkipLeadsToTheNextLevelOrTheCredits)
{
    struct Case
    {
        const char* name;
        const char* next;
        float cutsceneEndsAfter; // seconds after the panel is opaque; < 0: the cut-scene runs on
        float clickAfter;        // seconds after the panel is opaque
        int32_t page;            // page after the click
        int32_t argument;
        const char* nextLevel;
    };
    const Case cases[] = {
        {"skip", "level_1_02", -1, 0.5f, M::kPageTransition, M::kPageInGame, "level_1_02"},
        {"skip to the credits", "level_map", -1, 0.5f, M::kPageTransition, M::kPageCredits, "level_m_01"},
        {"skip before the credits", "level_m_01", -1, 0.5f, M::kPageTransition, M::kPageCredits,
         "level_m_01"},
        // The cut-scene's end slides the button out over 1 s; a click meanwhile still skips.
        {"skip as the button slides out", "level_1_02", 0.0f, 0.5f, M::kPageTransition, M::kPageInGame,
         "level_1_02"},
        {"skip at the slide-out's end", "level_1_02", 0.0f, 0.96875f, M::kPageTransition, M::kPageInGame,
         "level_1_02"},
        {"nothing once the button is away", "level_1_02", 0.0f, 1.5f, M::kPageInGame, M::kPageInGame, ""},
    };
    for (const Case& c : cases)
    {
        Restart();
        PlayCutscene(c.next);
        Run(0.5f);
        ASSERT_EQ(menu->Shared().cutscenePanel->GetColour(), 0xFFFFFFFFu) << c.name;
        if (c.cutsceneEndsAfter >= 0.0f)
        {
            Run(c.cutsceneEndsAfter);
            host.levelNumbers["Cinematics"] = 0.0f;
        }
        Run(c.clickAfter - std::max(0.0f, c.cutsceneEndsAfter));
        Skip();
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(menu->GetPageArgument(), c.argument) << c.name;
        EXPECT_STREQ(menu->GetNextLevelName().CStr(), c.nextLevel) << c.name;
        EXPECT_EQ(host.levelNumbers["Cinematics"], 0.0f) << c.name;
        if (c.argument == M::kPageCredits)
        {
            EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageEpisodes) << c.name;
        }
        if (c.page == M::kPageTransition)
        {
            Settle();
            EXPECT_TRUE(At(menu->Shared().rightCorner, Width() + 16.0f, 1087.14f)) << c.name;
        }
    }
}

TEST_F(MenuCutscene, PanelAndTextsFadeAwayInOtherLevels)
{
    PlayCutscene();
    host.cutsceneTextId = "";
    Run(2.0f);
    host.levelNumbers["Cinematics"] = 0.0f;
    Run(1.5f);
    EXPECT_EQ(menu->Shared().cutscenePanel->GetColour(), 0x00010101u);
    EXPECT_EQ(ColorAlpha(Text()->GetTopColour()), 0u);
    EXPECT_EQ(ColorAlpha(menu->Shared().cutsceneTitle->GetTopColour()), 0u);
    Settle();
    EXPECT_TRUE(At(menu->Shared().rightCorner, Width() + 16.0f, 1087.14f));
}

// The epilogue of episode 3 ends on the episode page, its cut-scene still the live level.
TEST_F(MenuCutscene, TheEpisodePageTakesAnEndedCutscenesPanelAway)
{
    PlayCutscene("level_4_01");
    host.levelName = "level_3_16c";
    Run(3.0f);
    ASSERT_EQ(menu->Shared().cutscenePanel->GetColour(), 0xFFFFFFFFu);
    ASSERT_EQ(Text()->GetTopColour(), 0xFFFFFFFFu);
    menu->SetPage(M::kPageEpisodes, M::kPageInGame);
    Run(1.5f);
    EXPECT_EQ(menu->Shared().cutscenePanel->GetColour(), 0x00010101u);
    EXPECT_EQ(ColorAlpha(Text()->GetTopColour()), 0u);
    EXPECT_EQ(ColorAlpha(menu->Shared().cutsceneTitle->GetTopColour()), 0u);
}

class MenuClickPrompt : public MenuTest
{
  protected:
    cText* Prompt() { return menu->Shared().clickPrompt; }
};

TEST_F(MenuClickPrompt, DrawsAboveTheCutscenePanel)
{
    MenuOn(M::kPageInGame);
    const cNamedList& children = menu->GetChildren();
    EXPECT_GT(children.FindIndex(Prompt()->GetName()),
              children.FindIndex(menu->Shared().cutscenePanel->GetName()));
}

TEST_F(MenuClickPrompt, PulsesInDialoguesAndFourSecondsIntoTheEnd)
{
    struct Case
    {
        const char* name;
        const char* level;
        bool hasLevel;
        bool dialogue;
        float endTimer;
        // Its alpha once the 0.25 s chase has caught up: hidden 0; in the pulse between 70 % and full.
        uint32_t lowest, highest;
        float y;
    };
    // With a frozen clock the pulse's phase is fixed: 4.25 s is its peak, 4.75 s its trough.
    const Case cases[] = {
        {"running level", "level_1_05", true, false, 0.0f, 0, 0, 1000},
        {"end under 4 s", "level_1_05", true, false, 3.9f, 0, 0, 1000},
        {"end at its peak", "level_1_05", true, false, 4.25f, 0xC8, 0xFF, 1000},
        {"end at its trough", "level_1_05", true, false, 4.75f, 0x80, 0xB0, 1000},
        {"no level", "", false, false, 4.25f, 0, 0, 1000},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.levelName = c.level;
        host.level = c.hasLevel;
        host.inDialogue = c.dialogue;
        MenuOn(M::kPageInGame);
        host.endTimer = c.endTimer;
        Run(1.0f);
        const uint32_t alpha = ColorAlpha(Prompt()->GetTopColour());
        EXPECT_GE(alpha, c.lowest) << c.name;
        EXPECT_LE(alpha, c.highest) << c.name;
        EXPECT_NEAR(Prompt()->GetY(), c.y, 0.01f) << c.name;
    }
}

TEST_F(MenuClickPrompt, DialoguePulseFollowsTheMenuClockOnceASecond)
{
    for (const char* level : {"level_1_05", "level_1_02c"})
    {
        Restart();
        host.levelName = level;
        host.inDialogue = true;
        MenuOn(M::kPageInGame);
        // Over 4 s the prompt is in the upper half of its pulse about half the time, in one run a
        // second, and never fades out.
        int litFrames = 0, risings = 0;
        bool wasLit = false;
        for (int i = 0; i < 256; ++i)
        {
            Run(1.0f / 64.0f);
            if (i >= 32)
            {
                EXPECT_GE(ColorAlpha(Prompt()->GetTopColour()), 0x80u) << level << " frame " << i;
            }
            const bool lit = ColorAlpha(Prompt()->GetTopColour()) > 0xB8;
            litFrames += lit;
            risings += lit && !wasLit;
            wasLit = lit;
        }
        EXPECT_NEAR(litFrames, 128, 32) << level;
        EXPECT_EQ(risings, 4) << level;
        EXPECT_NEAR(Prompt()->GetY(), std::string(level).back() == 'c' ? 1100.0f : 1000.0f, 0.01f) << level;
    }
}
} // namespace
