// MenuMainTest.cpp -- the main menu and the credits: star total, corners, dialogs, the way back
#include "MenuTestSupport.h"
#include "graphics/cSprite.h"
#include "screens/MenuPlaces.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// Checks the main menu and the credits: the star total, the timed slide-in of the widgets, and the
// way into and out of dialogs and credits. Leaving a dialog takes two steps, CloseDialog and then
// SetPage to the stored return page, which sets the main menu up again with all its delays. The
// credits return to the page stored by SetPageAfterResults. Positions and colours are read after
// set running times, so the checks depend on the order and length of the Run calls.
class MenuMain : public MenuTest
{
};

TEST_F(MenuMain, StarTotalCountsEveryStoryLevelOutOf180)
{
    struct Case
    {
        std::map<std::string, int> states;
        const char* total;
    };
    const Case cases[] = {
        {{}, "#Ca#ca } #C0#c0 0/180"},
        {{{"level_1_01", 3}, {"level_4_15", 2}, {"level_5_07", 1}}, "#Ca#ca } #C0#c0 6/180"},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.levelStates = c.states;
        MenuOn(M::kPageMainMenu);
        EXPECT_EQ(menu->Main().starTotal->GetText(), c.total);
        // Reading a missing state creates it, and the seeded names are among the 75, so the size
        // is the same with or without seeds.
        EXPECT_EQ(host.levelStates.size(), 75u) << "every state read is created";
    }
}

TEST_F(MenuMain, WidgetsSlideInOnTheirDelays)
{
    MakeMenu();
    menu->BuildWidgets();
    // The slide-in delays count from this call. The Run calls below add up, so the checks fall at
    // 1.5, 2.5 and 3.0 seconds.
    menu->SetPage(M::kPageMainMenu, M::kPageInGame);
    const float w = Width();
    Run(1.5f);
    EXPECT_TRUE(At(menu->Shared().leftCorner, -512, 1087.14f)) << "corners wait 2 s";
    EXPECT_TRUE(At(menu->Main().playPlate, w / 2 - 211.5f, 1250));
    Run(1.0f);
    EXPECT_TRUE(At(menu->Main().playPlate, w / 2 - 211.5f, 950)) << "the play plate stands at 2.5 s";
    Run(0.5f);
    EXPECT_TRUE(At(menu->Shared().leftCorner, 0, 1087.14f));
    EXPECT_TRUE(At(menu->Shared().rightCorner, w - 252.78f, 1087.14f));
    EXPECT_TRUE(At(menu->Shared().coinIcon, w - 144, 16));
    EXPECT_TRUE(At(menu->Shared().coinCounter, w - 392, 64));
    EXPECT_TRUE(At(menu->Main().gobletButton, -512, -1)) << "the side buttons stay away";
    EXPECT_EQ(menu->Shared().mainCornerButton->GetCaption(), GetText("GUI_QUIT"));
    EXPECT_EQ(menu->Main().title->GetColour(), 0xFFFFFFFFu);
    EXPECT_FALSE(menu->IsIgnoreMouse());
}

TEST_F(MenuMain, QuitAndOptionsOpenTheirDialogsAndCancelComesBack)
{
    MenuOn(M::kPageMainMenu);
    ClickOn(menu->Shared().mainCornerButton);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogQuit);
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageMainMenu);
    EXPECT_EQ(menu->Dialog().message->GetText(), GetText("GUI_QUITSURE"));
    EXPECT_EQ(menu->Dialog().buttons[0]->GetCaption(), GetText("GUI_QUIT"));
    EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_CANCEL"));
    Run(1.1f);
    EXPECT_TRUE(At(menu->Shared().leftCorner, -512, 1087.14f));
    // The title, star total and play plate would lie over the popup and its quit button.
    const float w = Width();
    EXPECT_TRUE(At(menu->Main().playPlate, w / 2 - 211.5f, 1250));
    EXPECT_EQ(menu->Main().title->GetColour(), 0x00FFFFFFu);
    menu->CloseDialog();
    // The return page must still be readable after CloseDialog, which runs first.
    menu->SetPage(menu->GetDialogReturnPage(), M::kPageInGame);
    // Stops just short of the corners' two-second delay: a corner still outside shows that the
    // delay began anew. The next second brings the clock to 2.9, enough for the play plate to
    // arrive.
    Run(1.9f);
    EXPECT_TRUE(At(menu->Shared().leftCorner, -512, 1087.14f)) << "the setup ran again";
    Run(1.0f);
    EXPECT_TRUE(At(menu->Main().playPlate, w / 2 - 211.5f, 950)) << "the play plate is back";
    EXPECT_TRUE(menu->Main().playPlate->IsVisible());
    ClickOn(menu->Shared().optionsCornerButton);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogOptions);
    EXPECT_EQ(menu->Dialog().buttons[0]->GetCaption(), GetText("GUI_CREDITS"));
    EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_BACK"));
}

TEST_F(MenuMain, CreditsShowTheColumnsAndLogosAndAClickReturns)
{
    // Both passes open the credits from the main menu, so the second can only reach the episodes
    // through the stored page.
    for (int32_t back : {M::kPageMainMenu, M::kPageEpisodes})
    {
        Restart();
        MenuOn(M::kPageMainMenu);
        menu->SetPageAfterResults(back);
        menu->SetPage(M::kPageCredits, M::kPageInGame);
        Run(1.1f);
        EXPECT_EQ(menu->Main().creditColumns[0]->GetText(), GetText("CR_MORVANEGAMES"));
        EXPECT_EQ(menu->Main().creditColumns[0]->GetTopColour(), 0xFFFFFFFFu);
        EXPECT_FALSE(menu->Main().creditColumns[1]->IsFrozen());
        EXPECT_TRUE(menu->Intro().makerLogos[0]->IsVisible());
        EXPECT_EQ(menu->Shared().clickPrompt->GetY(), 1100.0f);
        // The click lands on another widget, not the prompt, and must still leave the credits.
        ClickOn(menu->Main().starTotal);
        EXPECT_EQ(menu->GetPage(), back);
        Run(1.1f);
        // The shift keeps only alpha, so a faded text passes whatever its other colour channels
        // hold.
        EXPECT_EQ(menu->Main().creditColumns[0]->GetTopColour() >> 24, 0u);
        EXPECT_EQ(menu->Intro().makerLogos[1]->GetColor() >> 24, 0u);
    }
}

TEST_F(MenuMain, ClickPromptPulsesOnlyOnTheCredits)
{
    MenuOn(M::kPageCredits);
    // A set keeps distinct values only. A prompt that merely switched on and off would give two
    // alphas over these 64 steps, so more than five means a gradual pulse.
    std::set<uint32_t> alphas;
    for (int i = 0; i < 64; ++i)
    {
        Run(1.0f / 64.0f);
        alphas.insert(menu->Shared().clickPrompt->GetTopColour() >> 24);
    }
    EXPECT_GT(alphas.size(), 5u);
    ClickOn(menu);
    Run(0.6f);
    EXPECT_EQ(menu->Shared().clickPrompt->GetTopColour() >> 24, 0u);
}
} // namespace
