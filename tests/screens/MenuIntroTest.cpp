// MenuIntroTest.cpp -- the intro and the transition chain: preload order, one load, the cut-scene rule
#include "MenuTestSupport.h"
#include "gui/cFader.h"

using namespace menutest;
using M = cMenuInterface;

namespace
{
// Drives the menu through its opening pages and the level-loading chain, checking the pages
// passed, the host's logged calls and the state of the intro widgets. Tests that seed the host do
// so before building the menu, so that page setup and the chain find the catalogue, profile flags
// and level name in place. Follow records a whole page sequence. The chain tests instead append a
// level name, enter kPageTransition with the target page as its argument, run the clock and count
// loads and resets.
class MenuIntro : public MenuTest
{
  protected:
    // The pages passed through, one entry per change.
    std::vector<int32_t> Follow(float seconds)
    {
        std::vector<int32_t> pages{menu->GetPage()};
        // 1/64 is exact in binary, so t gathers no rounding error and 12 seconds give exactly 768
        // steps. The page is read once after each step, so one entered and left within a single
        // step would not be recorded.
        for (float t = 0.0f; t < seconds; t += 1.0f / 64.0f)
        {
            Run(1.0f / 64.0f);
            if (menu->GetPage() != pages.back())
                pages.push_back(menu->GetPage());
        }
        return pages;
    }
};

TEST_F(MenuIntro, WithBrandLogoOneTheIntroLoadsTheMenuLevelOnce)
{
    host.profileList = false;
    host.profile = false;
    host.catalogue.insert("level_m_01");
    // These two images join seven menu images to make the nine preloads counted below. ImageB is
    // appended after ImageA, so it gets number 9 and is loaded first.
    host.catalogueTexts["level_m_01"]["ImageA"] = "backgrounds/bg_ziraro2_01";
    host.catalogueTexts["level_m_01"]["ImageB"] = "backgrounds/bg_ziraro2_bottom_02";
    MakeMenu({1, 2});
    const std::vector<int32_t> pages = Follow(12.0f);
    // Pages 7, 8 and 9 go with the level load: the run without the first logo, further down,
    // passes none of them and loads nothing.
    EXPECT_EQ(pages, (std::vector<int32_t>{0, 1, 7, 8, 9, 2, 4, 10, 11}));
    EXPECT_EQ(host.Count("LoadLevel level_m_01"), 1);
    EXPECT_EQ(host.Count("CreateFirstProfile"), 1);
    EXPECT_EQ(host.Count("HudMode 1"), 1);
    // The last appended is loaded first.
    EXPECT_EQ(LogLinesWith("Preload "),
              (std::vector<std::string>{
                  "MenuInterface[MENUINTERFACE]: Preload 9[backgrounds/bg_ziraro2_bottom_02]",
                  "MenuInterface[MENUINTERFACE]: Preload 8[backgrounds/bg_ziraro2_01]",
                  "MenuInterface[MENUINTERFACE]: Preload 7[gui/menu/check_in]",
                  "MenuInterface[MENUINTERFACE]: Preload 6[gui/menu/check_out]",
                  "MenuInterface[MENUINTERFACE]: Preload 5[gui/menu/title]",
                  "MenuInterface[MENUINTERFACE]: Preload 4[gui/menu/menu_button_b_02]",
                  "MenuInterface[MENUINTERFACE]: Preload 3[gui/menu/menu_button_b_01]",
                  "MenuInterface[MENUINTERFACE]: Preload 2[gui/menu/menu_button_a_02]",
                  "MenuInterface[MENUINTERFACE]: Preload 1[gui/menu/menu_button_a_01]",
              }));
    EXPECT_NE(Resources()->FindTexture("gui/menu/check_in", false), nullptr);
    EXPECT_EQ(menu->GetPreloadTotal(), 9);
    // The first chain found no named level: the intro panels are still there.
    EXPECT_NE(menu->Intro().companyLogo, nullptr);
    EXPECT_EQ(host.Count("ResetLevel"), 0);
    // The intro's end lets the brand logos go, and their splash images with them.
    for (ciImagePanel* logo : menu->Intro().brandLogos)
        EXPECT_EQ(logo, nullptr);
    EXPECT_EQ(Resources()->FindTexture("brandlogo1", false), nullptr);
    EXPECT_EQ(Resources()->FindTexture("brandlogo2", false), nullptr);
}

// Children draw in the order of the menu's child list (by name): the cover must come first.
TEST_F(MenuIntro, TheWhiteCoverDrawsBeneathTheLogosAndTexts)
{
    MakeMenu({1, 2});
    const M::cIntroWidgets& intro = menu->Intro();
    const int32_t cover = DrawIndex(intro.whiteCover);
    // Must stop here on a negative index, because a cover that was not found would otherwise count
    // as lying beneath everything in the loop.
    ASSERT_GE(cover, 0);
    for (const cModule* above :
         {static_cast<const cModule*>(intro.companyLogo), static_cast<const cModule*>(intro.legal),
          static_cast<const cModule*>(intro.spriteHolder), static_cast<const cModule*>(intro.brandLogos[0]),
          static_cast<const cModule*>(intro.brandLogos[2])})
        EXPECT_LT(cover, DrawIndex(above)) << above->GetName().CStr();
}

TEST_F(MenuIntro, WithoutBrandLogoOneTheIntroLoadsNoLevel)
{
    MakeMenu({3});
    const std::vector<int32_t> pages = Follow(9.0f);
    EXPECT_EQ(pages, (std::vector<int32_t>{0, 3, 4, 10, 11}));
    EXPECT_EQ(host.Count("LoadLevel level_m_01"), 0);
}

TEST_F(MenuIntro, AClickOnTheStartSwapsTheLogosAndGoesOnAtOnce)
{
    MakeMenu({1, 2});
    Run(0.2f);
    // The click is only meaningful on the start page, so a menu that has already moved on ends the
    // test here.
    ASSERT_EQ(menu->GetPage(), M::kPageStart);
    ClickOn(menu);
    // No Run lies between the click and these checks, so the click itself must change the page.
    // The second logo's page travels as the transition's argument.
    EXPECT_EQ(menu->GetPage(), M::kPageTransition);
    EXPECT_EQ(menu->GetPageArgument(), M::kPageBrand2);
    Run(0.6f);
    // The top byte is alpha: the first logo has faded out completely and the second is fully
    // opaque.
    EXPECT_EQ(menu->Intro().brandLogos[0]->GetColour(), 0x00FFFFFFu);
    EXPECT_EQ(menu->Intro().brandLogos[1]->GetColour(), 0xFFFFFFFFu);
}

// A name with an added "c" is the cut-scene of that level. It is loaded instead of the level when
// the catalogue lists it and the last level was not that same cut-scene.
TEST_F(MenuIntro, CutsceneLevelPlaysFirstUnlessComingFromOne)
{
    struct Case
    {
        const char* next;
        const char* last;
        bool listed;
        const char* loaded;
    };
    // Coming from level_3_15, level_3_16 turns into level_3_16c; coming from level_3_16c it stays
    // level_3_16, or the cut-scene would repeat forever. The last two rows list a "c" name as
    // well, yet load the plain level, so being listed is not enough for names without the episode
    // and level numbers.
    const Case cases[] = {
        {"level_3_16", "level_3_15", true, "level_3_16c"}, {"level_3_16", "level_3_16c", true, "level_3_16"},
        {"level_3_16", "level_3_15", false, "level_3_16"}, {"level_m_01", "level_1_04", true, "level_m_01"},
        {"level_map", "level_1_04", true, "level_map"},
    };
    for (const Case& c : cases)
    {
        // The second and third cases both load level_3_16, so a count of one needs a fresh call
        // log for each case.
        Restart();
        if (c.listed)
            host.catalogue.insert(std::string(c.next) + "c");
        host.levelName = c.last;
        MenuOn(M::kPageMainMenu);
        menu->AppendNextLevelName(c.next);
        menu->SetPage(M::kPageTransition, M::kPageInGame);
        Run(1.1f);
        // The level being left stays readable after the new one has loaded.
        EXPECT_EQ(menu->GetLastLevelName(), c.last) << c.next;
        EXPECT_EQ(host.Count("LoadLevel " + std::string(c.loaded)), 1) << c.next << " after " << c.last;
    }
}

TEST_F(MenuIntro, LaterChainsDeleteTheIntroPanelsAndForgetThem)
{
    // A level name set before the menu is built makes even the first chain reset a level, unlike
    // the intro test above, which expects no reset.
    host.levelName = "level_m_01";
    MakeMenu({1});
    menu->BuildWidgets();
    menu->AppendNextLevelName("level_1_01");
    menu->SetPage(M::kPageTransition, M::kPageInGame);
    Run(1.1f);
    EXPECT_EQ(host.Count("ResetLevel"), 1);
    EXPECT_EQ(menu->Intro().companyLogo, nullptr);
    for (ciImagePanel* logo : menu->Intro().brandLogos)
        EXPECT_EQ(logo, nullptr);
    // Both sides must let go: the stored pointers are null and the child list no longer finds the
    // panel by name. A pointer kept after the deletion would dangle in the page changes below.
    EXPECT_EQ(menu->FindChild("CompanyLogo"), nullptr);
    // Pages that fade the intro's widgets and a relayout pass over the deleted panels.
    Run(1.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageInGame);
    menu->SetPage(M::kPageMainMenu, M::kPageInGame);
    menu->Relayout();
    menu->SetPage(M::kPageTransition, M::kPageInGame);
    Run(2.0f);
    EXPECT_EQ(host.Count("ResetLevel"), 2);
}

TEST_F(MenuIntro, RelayoutDuringTheChainKeepsTheTargetAndLoadsOnce)
{
    // Three moments within the chain, the middle one a single 1/64 s step past the first second. A
    // relayout that set up the chain afresh could load the level twice or lose the target page.
    for (float at : {0.5f, 1.0f + 1.0f / 64.0f, 1.3f})
    {
        Restart();
        host.catalogue.insert("level_2_04");
        host.catalogueTexts["level_2_04"]["ImageA"] = "backgrounds/bg_ziraro2_01";
        MenuOn(M::kPageLevels);
        menu->AppendNextLevelName("level_2_04");
        menu->SetPage(M::kPageTransition, M::kPageMainMenu);
        Run(at);
        const int32_t page = menu->GetPage();
        menu->Relayout();
        EXPECT_EQ(menu->GetPage(), page) << at;
        // The time already run counts too, so the target must be reached 3.0 to 3.8 seconds after
        // the chain began.
        Run(2.5f);
        EXPECT_EQ(menu->GetPage(), M::kPageMainMenu) << at;
        EXPECT_EQ(host.Count("LoadLevel level_2_04"), 1) << at;
    }
}

TEST_F(MenuIntro, RelayoutOnAMenuPageLaysItOutAgainWithItsArgument)
{
    MenuOn(M::kPageEpisodes, 11);
    // Drops the calls made while opening the page, so the fade counted below can only come from
    // the relayout.
    host.calls.clear();
    menu->Relayout();
    EXPECT_EQ(menu->GetPage(), M::kPageEpisodes);
    EXPECT_EQ(menu->GetPageArgument(), 11);
    EXPECT_EQ(host.Count("Fade 80000000 0.5"), 1) << "the episode setup ran again";
    // The place is measured from the middle of the screen: at a width of 1600 it would be 800 -
    // 736 + 512 = 576.
    EXPECT_TRUE(At(menu->Episodes().panels[2], Width() / 2 - 736 + 512, 160));
}

TEST_F(MenuIntro, IntroEndRevealsTheLevelAndQuitPageTakesTheMouse)
{
    MenuOn(M::kPageIntroEnd);
    Run(1.6f);
    EXPECT_EQ(menu->Intro().whiteCover->GetState(), cFader::Hidden);
    menu->SetPage(M::kPageTransition, M::kPageMainMenu);
    // SetPage must switch the mouse flag itself, as no time runs between the page changes and the
    // checks.
    EXPECT_TRUE(menu->IsIgnoreMouse());
    menu->SetPage(M::kPageQuit, M::kPageInGame);
    EXPECT_FALSE(menu->IsIgnoreMouse());
}
} // namespace
