// MenuPlayDialogTest.cpp -- the pause dialog's buttons and its follow-ups (quit to the level select,
// quit), the corrupted-profile notice and the episode purchase
#include "MenuTestSupport.h"
#include "kernel/cInterpreter.h"
#include "platform/Keyboard.h"

using namespace menutest;
using M = cMenuInterface;

namespace
{
// Adds the button and key steps of the pause dialog to the menu fixture. Input goes through the
// menu's own event handler, and the outcome is read from the menu's page and dialog kind and from
// what the recording game saw. The table tests call Restart for each row, so a row starts with a
// new menu and a new host.
class MenuPlayDialog : public MenuTest
{
  protected:
    // The index is a slot of whichever dialog is open. On the pause dialog 0 continues, 1
    // restarts, 2 asks about the level select, 3 opens the options and 4 asks about quitting; on
    // the two quit questions 0 confirms and 1 cancels.
    void Press(int32_t button) { ClickOn(menu->Dialog().buttons[button]); }
    // Space on the in-game page opens the pause dialog.
    void Space()
    {
        // Both halves of the stroke are sent, so the helper does not depend on which of them the
        // menu acts on.
        Key(true, 57);
        Key(false, 57);
    }
    // A level played from the in-game page and paused by its dialog.
    void Pause()
    {
        // Two names are needed: host.levelName is what the game reports as the live level, while
        // the appended one is the menu's own next level.
        host.levelName = "level_1_04";
        MenuOn(M::kPageInGame);
        menu->AppendNextLevelName("level_1_04");
        Space();
        Settle();
    }
};

TEST_F(MenuPlayDialog, PauseButtonsAndTheirFollowUps)
{
    struct Case
    {
        const char* name;
        // The list does not own its numbers. They live as long as the table because the rows are
        // braced straight into the named array; a row copied out must not outlive it.
        std::initializer_list<int32_t> buttons; // pressed in turn, from the open pause dialog
        int32_t page;
        int32_t kind; // the dialog kind after the last press
        bool paused;
        const char* call; // a call the game must have seen, or ""
    };
    // The kind outlasts its dialog, so the page tells whether one is still open. {2, 1} first
    // opens the level select question, then cancels it: the page is play again and the game runs,
    // yet the kind still reads kDialogQuitToLevels.
    const Case cases[] = {
        {"continue", {0}, M::kPageInGame, M::kDialogPause, false, "Pause 0"},
        {"restart", {1}, M::kPageTransition, M::kDialogPause, true, ""},
        {"level select asks", {2}, M::kPageDialog, M::kDialogQuitToLevels, true, ""},
        {"level select confirmed", {2, 0}, M::kPageEpisodes, M::kDialogQuitToLevels, true, ""},
        {"level select cancelled", {2, 1}, M::kPageInGame, M::kDialogQuitToLevels, false, "Pause 0"},
        {"quit asks", {4}, M::kPageDialog, M::kDialogQuit, true, ""},
        {"quit confirmed", {4, 0}, M::kPageDialog, M::kDialogQuit, true, "Quit 0"},
        {"quit cancelled", {4, 1}, M::kPageInGame, M::kDialogQuit, false, "Pause 0"},
        {"options ask", {3}, M::kPageDialog, M::kDialogOptions, true, ""},
        {"options confirmed", {3, 0}, M::kPageInGame, M::kDialogOptions, false, "Pause 0"},
    };
    for (const Case& c : cases)
    {
        Restart();
        Pause();
        ASSERT_TRUE(host.paused) << c.name;
        for (int32_t button : c.buttons)
        {
            Press(button);
            // The next press belongs to the dialog this one opened, so that dialog is brought to
            // rest first.
            Settle();
        }
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(menu->GetDialogKind(), c.kind) << c.name;
        EXPECT_EQ(host.paused, c.paused) << c.name;
        // An empty call means that none is required. Looking it up would count empty lines, find 0
        // and fail the row.
        if (*c.call)
        {
            EXPECT_EQ(host.Count(c.call), 1) << c.name;
        }
        // Checked in every row, so that merely asking, as {4} does, or cancelling cannot quit the
        // game unnoticed.
        EXPECT_EQ(host.Count("Quit 0"), std::string(c.call) == "Quit 0" ? 1 : 0) << c.name;
    }
}

// Escape and Space: they pause play (Escape not in a cut-scene) and continue from the pause dialog, and
// do nothing on the dialogs that follow it.
TEST_F(MenuPlayDialog, EscapeAndSpaceByStateAndDialog)
{
    enum State
    {
        kPlaying,
        kPlayingCutscene,
        kPauseDialog,
        kOptionsDialog,
        kQuitToLevelsDialog,
        kQuitDialog,
    };
    struct Case
    {
        const char* name;
        State state;
        int key;
        int32_t page;
        int32_t kind; // 0: no dialog was opened
        bool paused;
    };
    const int escape = platform::kKeyEscape;
    const int space = platform::kKeySpace;
    // Two rows differ by key alone: in a cut-scene Escape leaves play running with no dialog
    // opened (kind 0), while Space still pauses.
    const Case cases[] = {
        {"escape in play", kPlaying, escape, M::kPageDialog, M::kDialogPause, true},
        {"space in play", kPlaying, space, M::kPageDialog, M::kDialogPause, true},
        {"escape in a cut-scene", kPlayingCutscene, escape, M::kPageInGame, 0, false},
        {"space in a cut-scene", kPlayingCutscene, space, M::kPageDialog, M::kDialogPause, true},
        {"escape on the pause dialog", kPauseDialog, escape, M::kPageInGame, M::kDialogPause, false},
        {"space on the pause dialog", kPauseDialog, space, M::kPageInGame, M::kDialogPause, false},
        {"escape on the options", kOptionsDialog, escape, M::kPageDialog, M::kDialogOptions, true},
        {"space on the options", kOptionsDialog, space, M::kPageDialog, M::kDialogOptions, true},
        {"escape on quit to the levels", kQuitToLevelsDialog, escape, M::kPageDialog, M::kDialogQuitToLevels,
         true},
        {"space on quit to the levels", kQuitToLevelsDialog, space, M::kPageDialog, M::kDialogQuitToLevels,
         true},
        {"escape on quit", kQuitDialog, escape, M::kPageDialog, M::kDialogQuit, true},
        {"space on quit", kQuitDialog, space, M::kPageDialog, M::kDialogQuit, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        if (c.state == kPlaying || c.state == kPlayingCutscene)
        {
            // The level name is the one difference between the two playing states, and it is set
            // before the menu is put on the page.
            host.levelName = c.state == kPlaying ? "level_1_04" : "level_3_16c";
            MenuOn(M::kPageInGame);
        }
        else
        {
            Pause();
            // The pause dialog's button that leads to the wanted dialog; -1 stays on the pause
            // dialog itself.
            const int32_t follow = c.state == kOptionsDialog        ? 3
                                   : c.state == kQuitToLevelsDialog ? 2
                                   : c.state == kQuitDialog         ? 4
                                                                    : -1;
            if (follow >= 0)
                Press(follow);
            Settle();
        }
        Key(true, c.key);
        Key(false, c.key);
        Settle();
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(menu->GetDialogKind(), c.kind) << c.name;
        EXPECT_EQ(host.paused, c.paused) << c.name;
    }
}

TEST_F(MenuPlayDialog, FollowUpsShowTheirTexts)
{
    Pause();
    Press(2);
    EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), GetText("GUI_QUITLS").CStr());
    EXPECT_STREQ(menu->Dialog().buttons[1]->GetCaption().CStr(), GetText("GUI_CANCEL").CStr());
    // Cancelling leads back to play, where Space opens the pause dialog again. Without it Space
    // would do nothing on the question, and button 4 would not be the pause dialog's quit button.
    Press(1);
    Space();
    Press(4);
    EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), GetText("GUI_QUITSURE").CStr());
    // The question was opened from another dialog, yet the way back is still the page under both
    // of them.
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageInGame);
}

TEST_F(MenuPlayDialog, CorruptedNoticeLeadsBackToARealPage)
{
    struct Case
    {
        const char* name;
        int32_t under; // the page the notice opened over
        int32_t page;
        bool paused;
    };
    // A notice over another dialog cannot go back to the dialog page, so it ends on the main menu.
    // Play is the one row in which closing the notice also resumes the level.
    const Case cases[] = {
        {"over the main menu", M::kPageMainMenu, M::kPageMainMenu, true},
        {"over the episodes", M::kPageEpisodes, M::kPageEpisodes, true},
        {"over play", M::kPageInGame, M::kPageInGame, false},
        {"over another dialog", M::kPageDialog, M::kPageMainMenu, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.levelName = "level_1_04";
        MenuOn(M::kPageMainMenu);
        // The other dialog is opened by way of play and Space, so a real pause dialog is up when
        // the notice comes.
        menu->SetPage(c.under == M::kPageDialog ? M::kPageInGame : c.under, M::kPageInGame);
        if (c.under == M::kPageDialog)
            Space();
        // Set after the page is reached, so that false at the end can come only from closing the
        // notice, and true shows that the pause was left alone.
        host.paused = true;
        host.corrupted = true;
        // The menu finds the flag during its updates, here 16 frames of 1/64 s, and clears it as
        // it opens the notice.
        Run(0.25f);
        Settle();
        ASSERT_EQ(menu->GetDialogKind(), M::kDialogCorrupted) << c.name;
        EXPECT_FALSE(host.corrupted) << c.name;
        Press(0);
        Settle();
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(host.paused, c.paused) << c.name;
    }
}
TEST_F(MenuPlayDialog, EpisodesAreBoughtOnlyWithEnoughCoins)
{
    struct Case
    {
        const char* name;
        int32_t episode;
        float coins;
        int32_t button;
        int32_t page;
        float coinsAfter;
        bool unlocked;
    };
    // The rows imply the prices: episode 1 and the endless dive cost 50, episode 2 costs 100 (130
    // leaves 30). With 99 coins the same button leads to the store and takes nothing.
    const Case cases[] = {
        {"exactly the cost", 1, 50, 0, M::kPageEpisodes, 0, true},
        {"more than enough", 2, 130, 0, M::kPageEpisodes, 30, true},
        {"one coin short", 2, 99, 0, M::kPageStore, 99, false},
        {"declined", 1, 80, 1, M::kPageEpisodes, 80, false},
        {"the endless dive", M::kEndlessEpisode, 50, 0, M::kPageEpisodes, 0, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageEpisodes);
        // Set once the page is already open, so the purchase has to use the balance as it is from
        // the click on, not as it was when the page was built.
        host.numbers["StarCoins"] = c.coins;
        ClickOn(menu->Episodes().panels[c.episode]);
        ASSERT_EQ(menu->GetDialogKind(), M::kDialogUnlock) << c.name;
        // Saves made while the menu was set up or the question opened must not count towards the
        // purchase.
        host.saves = 0;
        Press(c.button);
        const std::string flag = "Episode" + std::to_string(c.episode);
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(host.numbers["StarCoins"], c.coinsAfter) << c.name;
        // A flag that was not written reads as 0 from the map, which counts as locked.
        EXPECT_EQ(host.numbers[flag] == 1.0f, c.unlocked) << c.name;
        EXPECT_EQ(host.saves, c.unlocked ? 1 : 0) << c.name;
        if (c.page == M::kPageStore)
        {
            EXPECT_EQ(menu->GetStoreReturnPage(), M::kPageEpisodes) << c.name;
        }
    }
}
} // namespace
