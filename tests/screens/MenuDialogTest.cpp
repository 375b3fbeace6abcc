// MenuDialogTest.cpp -- the dialog frame: layouts by kind and button count, reopening, closing, relayout
#include "MenuTestSupport.h"
#include "screens/MenuPlaces.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// Adds one check to the shared menu fixture, where the button plates stand, so that a test names
// only how many show and at which offset.
class MenuDialog : public MenuTest
{
  protected:
    // Plate i stands on its row plus the offset when shown, else 1000 lower.
    void ExpectButtons(int32_t shown, float offset, const char* name)
    {
        for (int32_t i = 0; i < M::kDialogButtons; ++i)
        {
            // With two shown at offset 256, plates 0 and 1 stand at 460 + 256 = 716 and 572 + 256
            // = 828, while plate 2 waits at 716 + 1000 = 1716. The offset does not move a hidden
            // plate.
            const float y = places::DialogRow(i) + (i < shown ? offset : 1000.0f);
            EXPECT_TRUE(At(menu->Dialog().plates[i], Width() / 2 - 211.5f, y)) << name << " button " << i;
        }
    }
};

TEST_F(MenuDialog, RowsLieAtTheirFixedPlaces)
{
    // The gaps are 112, 144, 144 and 112, so no single step gives the rows. ExpectButtons takes
    // its rows from DialogRow as well, so these literals are what catches a changed row.
    const float rows[M::kDialogButtons] = {460, 572, 716, 860, 972};
    for (int32_t i = 0; i < M::kDialogButtons; ++i)
        EXPECT_EQ(places::DialogRow(i), rows[i]);
}

// The popup's panel lies under its message, title, buttons and stars, and the lit stars over the dark.
TEST_F(MenuDialog, ThePanelDrawsBeneathWhatItHolds)
{
    MakeMenu();
    menu->BuildWidgets();
    const M::cDialogWidgets& dialog = menu->Dialog();
    const int32_t panel = DrawIndex(dialog.panel);
    // A negative index would lie below all the others and let the comparisons that follow pass
    // without meaning.
    ASSERT_GE(panel, 0);
    EXPECT_LT(panel, DrawIndex(dialog.message));
    EXPECT_LT(panel, DrawIndex(dialog.titlePlate));
    for (int32_t i = 0; i < M::kDialogButtons; ++i)
        EXPECT_LT(panel, DrawIndex(dialog.plates[i])) << "button " << i;
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_LT(panel, DrawIndex(dialog.darkStars[i])) << "star " << i;
        EXPECT_LT(DrawIndex(dialog.darkStars[i]), DrawIndex(dialog.litStars[i])) << "star " << i;
    }
}

TEST_F(MenuDialog, EveryKindLaysOutItsMessageAndButtons)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t buttons;
        float messageOffset;
        float buttonOffset;
        // The count the menu settles on, held within 0 to 5: a request for 7 shows 5 and one for
        // -2 shows none.
        int32_t shown;
    };
    // The offsets move whole groups: three results buttons at 260 stand at 720, 832 and 976, their
    // message at 400 + 48 = 448. One kind may come with different counts and offsets, so the
    // layout follows the arguments.
    const Case cases[] = {
        {"pause", M::kDialogPause, 5, 0, 0, 5},
        {"unlock", M::kDialogUnlock, 2, -96, 256, 2},
        {"options", M::kDialogOptions, 2, 0, 448, 2},
        {"options from pause", M::kDialogOptions, 1, 0, 448, 1},
        {"results", M::kDialogResults, 3, 48, 260, 3},
        {"relaxed results", M::kDialogResults, 1, 48, 328, 1},
        {"quit", M::kDialogQuit, 2, 0, 448, 2},
        {"to level select", M::kDialogQuitToLevels, 2, 0, 448, 2},
        {"corrupted profile", M::kDialogCorrupted, 1, 0, 256, 1},
        {"no buttons", M::kDialogQuit, 0, 0, 448, 0},
        {"too many", M::kDialogQuit, 7, 0, 0, 5},
        {"negative", M::kDialogQuit, -2, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts over, or the page before the dialog would be the last case's dialog
        // instead of the main menu.
        Restart();
        MenuOn(M::kPageMainMenu);
        menu->OpenDialog(c.kind, "Title", "Message", c.buttons, c.messageOffset, c.buttonOffset);
        Settle();
        EXPECT_EQ(menu->GetPage(), M::kPageDialog) << c.name;
        EXPECT_EQ(menu->GetPreviousPage(), M::kPageMainMenu) << c.name;
        EXPECT_EQ(menu->GetDialogKind(), c.kind) << c.name;
        EXPECT_EQ(menu->GetDialogButtonCount(), c.shown) << c.name;
        EXPECT_EQ(menu->Dialog().title->GetText(), "Title") << c.name;
        EXPECT_EQ(menu->Dialog().message->GetText(), "Message") << c.name;
        EXPECT_TRUE(At(menu->Dialog().message, Width() / 2 - 325, 400 + c.messageOffset)) << c.name;
        EXPECT_TRUE(At(menu->Dialog().titlePlate, Width() / 2 - 256, 96)) << c.name;
        ExpectButtons(c.shown, c.buttonOffset, c.name);
        // Places are checked once settled, colours after a further 1.1 s, when the fade-in must be
        // over: the top byte of both is then FF, fully opaque.
        Run(1.1f);
        EXPECT_EQ(menu->Dialog().panel->GetColour(), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(menu->Dialog().message->GetTopColour(), 0xFF404000u) << c.name;
    }
}

TEST_F(MenuDialog, ADialogOverAnOpenOneReplacesItInPlace)
{
    host.levelName = "level_1_01";
    MenuOn(M::kPageInGame);
    menu->OpenDialog(M::kDialogPause, "Paused", " ", 5, 0, 0);
    menu->SetDialogButton(3, "Options", true);
    // The first opening logs a fade of its own, so the log is emptied to count only what the
    // second one adds.
    host.calls.clear();
    menu->OpenDialog(M::kDialogOptions, "Options", " ", 1, 0, 448);
    Settle();
    EXPECT_EQ(host.Count("Fade 80000000 0.5"), 0) << "the dialog page's setup ran again";
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogOptions);
    ExpectButtons(1, 448, "options over pause");
    // A button beyond the count keeps its caption, off the screen.
    EXPECT_EQ(menu->Dialog().buttons[3]->GetCaption(), "Options");
}

TEST_F(MenuDialog, DisabledButtonKeepsItsCaptionAndOutOfRangeIsIgnored)
{
    MenuOn(M::kPageMainMenu);
    menu->OpenDialog(M::kDialogResults, "Done", " ", 3, 48, 260);
    menu->SetDialogButton(0, "Next", false);
    // Valid indices run from 0 to 4; 5 and -1 lie just outside either end and must leave button 0
    // as it was set.
    menu->SetDialogButton(5, "Nothing", true);
    menu->SetDialogButton(-1, "Nothing", true);
    EXPECT_FALSE(menu->Dialog().buttons[0]->IsEnabled());
    EXPECT_EQ(menu->Dialog().buttons[0]->GetCaption(), "Next");
    menu->SetDialogButton(0, "Next", true);
    EXPECT_TRUE(menu->Dialog().buttons[0]->IsEnabled());
}

TEST_F(MenuDialog, ClosingSendsThePopupAwayAndKeepsKindAndPage)
{
    MenuOn(M::kPageMainMenu);
    menu->OpenDialog(M::kDialogQuit, "Quit", "Sure?", 2, 0, 448);
    Run(1.1f);
    menu->CloseDialog();
    Run(1.1f);
    Settle();
    // CloseDialog only sends the widgets away; a caller that wants another page has to set it.
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogQuit);
    EXPECT_EQ(menu->Dialog().panel->GetColour(), 0x00FFFFFFu);
    EXPECT_EQ(menu->Dialog().message->GetTopColour() >> 24, 0u);
    EXPECT_TRUE(At(menu->Dialog().titlePlate, Width() / 2 - 256, -150));
    ExpectButtons(0, 0, "closed");
}

TEST_F(MenuDialog, TheDialogPageSendsTheEpisodeAndLevelWidgetsAway)
{
    host.ListStoryLevels();
    MenuOn(M::kPageLevels);
    menu->OpenDialog(M::kDialogOptions, "Options", " ", 2, 0, 448);
    Run(1.6f);
    Settle();
    for (int32_t n = 0; n < M::kLevelButtons; ++n)
    {
        // The plates keep the x of their rest place and leave downwards, to 1232.
        EXPECT_TRUE(At(menu->Levels().plates[n], places::LevelPlateRest(n).X(Width()), 1232)) << n;
        EXPECT_TRUE(menu->Levels().plates[n]->IsFrozen()) << n;
    }
    EXPECT_TRUE(menu->Levels().nameLine->IsFrozen());
    EXPECT_EQ(host.Count("Fade 80000000 0.5"), 1);
}

TEST_F(MenuDialog, RelayoutRecentresTheOpenDialog)
{
    MenuOn(M::kPageMainMenu);
    menu->OpenDialog(M::kDialogUnlock, "Unlock", "For coins?", 2, -96, 256);
    Settle();
    const float w = Width();
    // Nobody passes the offsets again, so the menu has to keep 256 and -96 from the opening. No
    // frame runs before the checks either: the widgets must stand in place as soon as Relayout
    // returns.
    menu->Relayout();
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogUnlock);
    ExpectButtons(2, 256, "after relayout");
    EXPECT_TRUE(At(menu->Dialog().message, w / 2 - 325, 400 - 96));
}

TEST_F(MenuDialog, GetPowerUpButtonBlinksInQuarterSeconds)
{
    MenuOn(M::kPageMainMenu);
    menu->OpenDialog(M::kDialogResults, "Done", " ", 3, 48, 260);
    menu->SetDialogButton(2, GetText("GUI_GETPOWERUP"), true);
    std::set<cColor> seen;
    // 64 frames of 1/64 s make one second, or four quarters of 16 frames.
    for (int i = 0; i < 64; ++i)
    {
        Run(1.0f / 64.0f);
        seen.insert(menu->Dialog().buttons[2]->GetOverrideColour());
    }
    // Comparing whole sets demands that both colours occur and that no shade between them does.
    EXPECT_EQ(seen, (std::set<cColor>{0, 0xFFC0C0C0}));
    menu->SetDialogButton(2, GetText("GUI_LEVELSELECT"), true);
    Run(1.0f / 64.0f);
    EXPECT_EQ(menu->Dialog().buttons[2]->GetOverrideColour(), 0u);
}

TEST_F(MenuDialog, CorruptedProfileNoticeWaitsForAMenuPage)
{
    host.corrupted = true;
    MakeMenu();
    Run(0.2f);
    ASSERT_EQ(menu->GetPage(), M::kPageCompany);
    Run(1.0f);
    EXPECT_EQ(menu->GetPage(), M::kPageCompany);
    EXPECT_TRUE(host.corrupted);
    // Single frames stop the loop on the first frame of the next page; a longer step could run
    // past it to the dialog.
    while (menu->GetPage() == M::kPageCompany)
        Run(1.0f / 64.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageIntroEnd);
    Run(1.0f / 64.0f);
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogCorrupted);
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageIntroEnd);
    EXPECT_FALSE(host.corrupted);
}
} // namespace
