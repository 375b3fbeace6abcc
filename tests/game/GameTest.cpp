// GameTest.cpp -- the game object: start-up, catalogues, commands, state switches, quitting, level loads
#include "GameTestSupport.h"
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "game/cProfile.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "platform/Files.h"
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"

namespace
{
using namespace gametest;

// Runs the game object inside the test process on a headless window and checks its state, the
// console history and the files in a temporary user folder. Each test has its data written before
// Start, because Start runs the game's Init, which runs scripts/init. After that, time moves only
// when a test calls Run or OnFrame, so fades and load delays advance by chosen amounts and can be
// checked just before and just after they end. Logged searches the whole history, not just the
// latest step.
std::vector<std::string> Names(const cNamedList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i)
        names.push_back(list.At(i)->GetName().CStr());
    return names;
}

using Strings = std::vector<std::string>;

class GameTest : public GameFixture
{
  protected:
    void SetUp() override { WriteData({{"scripts/init.vsc", "echo init-ran\r\n"}}, {}); }
};

TEST_F(GameTest, StartUpNamesTheGameAndBuildsItsScreensFadesAndLevel)
{
    TestGame& game = Start();
    EXPECT_EQ(game.GetName(), "Game");
    EXPECT_EQ(game.GetType(), "GAME");
    EXPECT_EQ(game.GetApplicationName(), "Halvadore");
    EXPECT_TRUE(Logged("Application: Halvadore"));
    EXPECT_TRUE(Logged("init-ran\n")) << "scripts/init runs last";

    cInterface* gui = cInterface::GetInstance();
    cFader* top = gui->GetTopFader();
    EXPECT_EQ(top->GetState(), cFader::FadingOut);
    EXPECT_EQ(top->GetOpacity(), 1.0f);
    EXPECT_EQ(top->GetColour(), 0xff000000u);
    EXPECT_TRUE(top->IsVisible());
    EXPECT_EQ(gui->GetMiddleFader()->GetColour(), 0x00ffffffu);
    Run(1.0f);
    // 1 s of a 2 s fade leaves 0.5. The tolerance of 0.02 is two frames' worth, as each 0.02 s
    // frame moves the opacity by 0.01.
    EXPECT_NEAR(top->GetOpacity(), 0.5f, 0.02f) << "up from black over 2 s";

    ASSERT_NE(game.GetGameInterface(), nullptr);
    ASSERT_NE(game.GetMenuInterface(), nullptr);
    EXPECT_TRUE(game.GetGameInterface()->IsVisible());
    EXPECT_TRUE(game.GetMenuInterface()->IsVisible());
    EXPECT_EQ(game.GetGameInterface()->GetParent(), gui);
    EXPECT_EQ(game.GetMenuInterface()->GetParent(), gui);
    for (int32_t i = 1; i < gui->GetWidgetCount(); ++i)
        EXPECT_LE(gui->GetWidget(i - 1)->GetDrawOrder(), gui->GetWidget(i)->GetDrawOrder())
            << "sorted by draw order";
    EXPECT_NE(game.GetLevel(), nullptr);
    EXPECT_EQ(game.GetState(), cGame::kStateRunning);
    EXPECT_EQ(GetGame(), &game);
}

TEST_F(GameTest, CataloguesListThePakFirstAndEachNameOnce)
{
    // The entries try one rule each: readme.txt has the wrong extension, levelsextra.vsc lies
    // beside the levels folder rather than in it, level_1_02, orbel_0C and image_sr are in both
    // sources, and brick_pak is in the pak alone.
    WriteData(
        {
            {"scripts/init.vsc", ""},
            {"scripts/levels/level_1_01.vsc", "sp \"NameText\" \"L1\"\r\n"},
            {"scripts/levels/level_1_02.vsc", ""},
            {"scripts/levels/readme.txt", ""},
            {"scripts/levelsextra.vsc", ""},
            {"scripts/orbels/orbel_0C.vsc", ""},
            {"scripts/controls/image_sr.vsc", ""},
            {"scripts/tiles/brick_pak.vsc", ""},
        },
        {
            {"scripts/levels/level_1_02.vsc", ""},
            {"scripts/levels/level_1_1.vsc", ""},
            {"scripts/levels/level_1_03.vsc", ""},
            {"scripts/orbels/orbel_0C.vsc", ""},
            {"scripts/orbels/orbel_stone.vsc", ""},
            {"scripts/controls/image_sr.vsc", ""},
            {"scripts/controls/lever.vsc", ""},
            {"scripts/tiles/brick_a.vsc", ""},
            {"scripts/tiles/gear_b.vsc", ""},
        });
    TestGame& game = Start();
    // level_1_02 appears once though both sources hold it, and level_1_03 precedes level_1_1
    // because '0' sorts before '1'.
    EXPECT_EQ(Names(game.GetLevelCatalogue()),
              (Strings{"level_1_01", "level_1_02", "level_1_03", "level_1_1"}));
    EXPECT_EQ(Names(game.GetOrbelCatalogue()), (Strings{"orbel_0C", "orbel_stone"}));
    EXPECT_EQ(Names(game.GetControlCatalogue()), (Strings{"controls/image_sr", "controls/lever"}));
    EXPECT_EQ(Names(game.GetTileCatalogue()), (Strings{"brick_a", "gear_b"}))
        << "tiles come from loose files only";
    for (const char* kind : {"Level 'level_1_02'", "Orbel kind 'orbel_0C'", "Control 'controls/image_sr'"})
        EXPECT_TRUE(Logged(std::string(kind) + " is listed once")) << kind;

    // The prototypes, each loaded for its own kind.
    for (int32_t i = 0; i < game.GetLevelCatalogue().Count(); ++i)
    {
        cLevel* level = game.GetLevelCatalogue().AtAs<cLevel>(i);
        EXPECT_EQ(level->GetLevelName(), level->GetName());
    }
    for (int32_t i = 0; i < game.GetOrbelCatalogue().Count(); ++i)
    {
        ceOrbel* orbel = game.GetOrbelCatalogue().AtAs<ceOrbel>(i);
        EXPECT_EQ(orbel->GetKind(), orbel->GetName());
    }
    for (int32_t i = 0; i < game.GetTileCatalogue().Count(); ++i)
    {
        ceTile* tile = game.GetTileCatalogue().AtAs<ceTile>(i);
        EXPECT_EQ(tile->GetKind(), tile->GetName());
    }
    for (int32_t i = 0; i < game.GetControlCatalogue().Count(); ++i)
    {
        ceGameEntity* control = game.GetControlCatalogue().AtAs<ceGameEntity>(i);
        EXPECT_EQ(control->GetDefinition(), control->GetName());
    }
}

TEST_F(GameTest, LastProfileTakesAProfileNameAndNeverAPath)
{
    fs::create_directories(UserFolder());
    // x.vsc exists, so refusing x depends on the name alone and not on a missing file.
    for (const char* name : {"profile1.vsc", "x.vsc"})
        filetest::WriteBytes(UserFolder() / name, "");
    TestGame& game = Start();
    struct Case
    {
        const char* line;
        const char* profile; // the current profile afterwards, "" for none
        bool refused;
    };
    // profile1 comes last because the earlier cases expect no current profile. profile7 is an
    // acceptable name without a file, so it is neither refused nor made current. One of the path
    // cases begins with a valid name and must still be refused.
    const Case cases[] = {
        {"LastProfile profile7", "", false}, // no such file: nothing
        {"LastProfile x", "", true},
        {"LastProfile ../../../../tmp/profile1", "", true},
        {"LastProfile profile1/../x", "", true},
        {"LastProfile profile", "", true},
        {"LastProfile profile1", "profile1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const bool before = Logged("Cannot use profile");
        game.ExecuteLine(c.line);
        EXPECT_EQ(game.GetProfile() ? game.GetProfile()->GetName().CStr() : "", std::string(c.profile));
        // LastProfile and its space take 12 characters, so c.line + 12 is the argument, for
        // example x.
        if (c.refused)
            EXPECT_TRUE(Logged(std::string("Cannot use profile '") + (c.line + 12) + "'"));
        else
            EXPECT_EQ(Logged("Cannot use profile"), before);
    }
    EXPECT_TRUE(Logged("Setting profile to 'profile1'."));
}

TEST_F(GameTest, QuitSavesShowsTheQuitPageAndFadesOutBeforeItEnds)
{
    TestGame& game = Start();
    Run(2.1f); // the start's fade from black is over
    game.GetMenuInterface()->SetPage(cMenuInterface::kPageInGame, 0);
    game.ExecuteLine("quit");
    EXPECT_EQ(game.GetRequestedState(), cGame::kStateQuitting);
    EXPECT_EQ(game.GetMenuInterface()->GetPage(), cMenuInterface::kPageQuit);
    EXPECT_FALSE(game.IsQuitRequested());
    cFader* top = cInterface::GetInstance()->GetTopFader();
    Run(0.1f);
    EXPECT_EQ(top->GetState(), cFader::FadingIn);
    EXPECT_EQ(top->GetColour(), 0xff000000u);
    // 0.1 + 0.8 s is 0.9 s of the fade, just short of its end; the next 0.3 s brings it to 1.2 s.
    Run(0.8f);
    EXPECT_FALSE(game.IsQuitRequested()) << "the fade takes 1 s";
    Run(0.3f);
    EXPECT_TRUE(game.IsQuitRequested());
    EXPECT_EQ(game.GetState(), cGame::kStateQuitting);
}

TEST_F(GameTest, ASecondQuitRequestOrAForcedOneEndsAtOnce)
{
    {
        TestGame& first = Start();
        first.Quit(false);
        EXPECT_FALSE(first.IsQuitRequested());
        // No frame runs between the two requests, so it is the second call and not a finished fade
        // that ends the game.
        first.Quit(false);
        EXPECT_TRUE(first.IsQuitRequested());
        // Start saves XDG_RUNTIME_DIR for Stop to restore, and builds the new game before dropping
        // the old one. Without this Stop, two games would exist at once and the saved value would
        // be the test's own folder. The reference first is dead from here on, hence the block.
        Stop();
    }
    TestGame& forced = Start();
    forced.Quit(true);
    EXPECT_TRUE(forced.IsQuitRequested());
    EXPECT_EQ(forced.GetMenuInterface()->GetPage(), cMenuInterface::kPageQuit);
}

TEST_F(GameTest, LevelLoadsAfterItsDelayAndOnlyTheLastName)
{
    TestGame& game = Start();
    RecordingLevel* level = game.GetRecordingLevel();
    // Requested before the first frame, so the level gets no update under its empty name; a level
    // already running would have recorded some.
    game.ExecuteLine("LoadLevel level_1_01");
    Run(0.3f);
    game.LoadLevel("level_1_02", false);
    EXPECT_EQ(game.GetLoadDelay(), cGame::kLoadDelay) << "the delay restarts";
    // This is 0.76 s after the first request but 0.46 s after the second. The first would have
    // loaded by now if its delay had not been replaced.
    Run(0.46f);
    EXPECT_EQ(level->GetLevelName(), "") << "nothing loaded yet";
    EXPECT_TRUE(level->updates.empty()) << "the emptied level is not run while its load waits";
    // Now 0.52 s after the second request, so the load falls between 0.46 and 0.52 s.
    Run(0.06f);
    EXPECT_EQ(level->GetLevelName(), "level_1_02");
    EXPECT_EQ(game.GetLevel(), level) << "the live level is reused";
    ASSERT_FALSE(level->updates.empty());
    EXPECT_EQ(level->updates.front(), "level_1_02");
}

// The editor link loads a level with the menu on the in-game page: the level before's power-up offer
// goes with it.
TEST_F(GameTest, ALevelLoadOverTheLinkTakesTheOfferAway)
{
    TestGame& game = Start();
    cMenuInterface* menu = game.GetMenuInterface();
    menu->BuildWidgets();
    menu->SetPage(cMenuInterface::kPageInGame, 0);
    cButton* offer = menu->Shared().offerPanel;
    // The panel is put in its shown place by hand. After the load it must rest 16 units past the
    // right edge.
    const float shownX = menu->GetWidth() - 139.0f;
    offer->SetLocation(shownX, 256.0f);
    game.ExecuteLine("LoadLevel level_1_02");
    // No frames run here, so the move has to be completed before its end position can be read.
    menu->FinishMoves();
    EXPECT_EQ(offer->GetX(), menu->GetWidth() + 16.0f);
    EXPECT_FALSE(menu->IsOfferShowing());
}

TEST_F(GameTest, ALevelLoadSavesTheProfileButTheMenuLevelLeavesItAlone)
{
    fs::create_directories(UserFolder());
    TestGame& game = Start();
    Run(1.0f); // the menus' own first steps
    game.SetProfile("profile0");
    game.GetProfile()->SetProperty("IsStoryLevelInProgress", 1);
    const fs::path file = UserFolder() / "profile0.vsc";
    const std::string before = filetest::ReadBytes(file);

    game.LoadLevel("level_m_01", false);
    Run(0.6f);
    EXPECT_EQ(filetest::ReadBytes(file), before) << "the menu level never touches the profile";

    game.LoadLevel("level_1_01", false);
    Run(0.6f);
    EXPECT_EQ(game.GetProfile()->GetProperty("IsStoryLevelInProgress"), 0.0f);
    // A second cProfile reads the disk, so the value shows what was saved and not just what the
    // game holds in memory.
    cProfile reread;
    EXPECT_TRUE(reread.Load("profile0"));
    EXPECT_EQ(reread.GetProperty("IsStoryLevelInProgress"), 0.0f) << "saved, and read back without warnings";
    EXPECT_FALSE(fs::exists(UserFolder() / "profile0_story.vsc")) << "a fresh level makes no first save";
    EXPECT_FALSE(Logged("Game saved."));
}

TEST_F(GameTest, AStateSwitchFadesThroughBlackAndTheSecondStateStopsTheLevel)
{
    TestGame& game = Start();
    RecordingLevel* level = game.GetRecordingLevel();
    cFader* middle = cInterface::GetInstance()->GetMiddleFader();
    Run(0.1f);
    // The count of recorded updates tells whether the level runs: it grows with frames in state 1
    // and stands still in state 3.
    const size_t running = level->updates.size();
    EXPECT_GT(running, 0u) << "state 1 runs the level";

    game.RequestState(cGame::kStateSecondRunning);
    Run(0.1f);
    EXPECT_TRUE(game.IsSwitching());
    EXPECT_EQ(middle->GetState(), cFader::FadingIn);
    EXPECT_EQ(middle->GetColour(), 0xff000000u);
    EXPECT_EQ(game.GetState(), cGame::kStateRunning);
    // 0.1 + 0.66 s is 0.76 s, past the 0.7 s the fader needs to turn black.
    Run(0.66f);
    EXPECT_EQ(game.GetState(), cGame::kStateSecondRunning) << "switched once the fader is black (0.7 s)";
    EXPECT_FALSE(game.IsSwitching());
    EXPECT_EQ(middle->GetState(), cFader::FadingOut);
    // Counted only after the switch, since the level may still run while the fader darkens.
    const size_t stopped = level->updates.size();
    Run(0.2f);
    EXPECT_EQ(level->updates.size(), stopped) << "state 3 does not run the level";

    game.RequestState(cGame::kStateRunning);
    // 1 s covers the 0.7 s to black and leaves about 0.3 s for the level to run again.
    Run(1.0f);
    EXPECT_EQ(game.GetState(), cGame::kStateRunning);
    EXPECT_GT(level->updates.size(), stopped);
}

TEST_F(GameTest, FramesPerSecondIsSetAfterMoreThanOneSecond)
{
    TestGame& game = Start();
    for (int i = 0; i < 50; ++i)
        game.OnFrame(0.02f);
    EXPECT_EQ(game.GetFps(), 0.0f) << "exactly 1 s is not more than 1 s";
    game.OnFrame(0.02f);
    // The 51st frame of 0.02 s brings the total to 1.02 s, and 51 / 1.02 gives 50 frames per
    // second.
    EXPECT_NEAR(game.GetFps(), 51.0f / 1.02f, 0.01f);
}

TEST_F(GameTest, ShutdownDeletesEveryScreenOnce)
{
    TestGame& game = Start();
    cInterface* gui = cInterface::GetInstance();
    const int32_t widgets = gui->GetWidgetCount();
    // TearDown calls Shutdown once more through Stop, so it has to bear a second call.
    game.Shutdown();
    EXPECT_EQ(game.GetGameInterface(), nullptr);
    EXPECT_EQ(game.GetMenuInterface(), nullptr);
    EXPECT_EQ(game.GetLevel(), nullptr);
    EXPECT_GT(widgets, 0);
    // The sanitizer build shows any second delete or leak of the HUD here.
}
} // namespace

namespace
{
using namespace gametest;

// A story level resumed from its save is saved again; a read-only or failing save is reported.
class InProgressSave : public GameFixture
{
  protected:
    void SetUp() override
    {
        WriteData({{"scripts/init.vsc", ""}}, {});
        fs::create_directories(UserFolder());
        // Both the level to resume and the file the game saves back to. Its OriginalName gives the
        // story level, which the name profile0_story does not reveal.
        save = UserFolder() / "profile0_story.vsc";
        filetest::WriteBytes(save, "sp \"Type\" \"normal\"\r\nsp \"OriginalName\" \"level_1_03\"\r\n");
    }
    // The game with profile0 current, the save loaded and its delay run out.
    TestGame& Resume()
    {
        TestGame& game = Start();
        Run(1.0f);
        // The profile is set before the load, and 0.6 s outlasts the load delay. The save happens
        // within this call, so a test that wants it to fail must prepare that beforehand.
        game.SetProfile("profile0");
        game.LoadLevel("profile0_story", true);
        Run(0.6f);
        return game;
    }
    fs::path save;
};

TEST_F(InProgressSave, AResumedStoryLevelIsSavedAgainWithTheProfile)
{
    TestGame& game = Resume();
    ASSERT_TRUE(game.GetLevel()->IsStarted());
    EXPECT_TRUE(Logged("Game saved."));
    EXPECT_EQ(game.GetProfile()->GetProperty("IsStoryLevelInProgress"), 1.0f);
    // Comes from OriginalName in the save, not from the loaded name profile0_story.
    EXPECT_EQ(game.GetProfile()->GetStringProperty("StoryOriginalLevelName"), "level_1_03");
    EXPECT_NE(filetest::ReadBytes(save).find("level_1_03"), std::string::npos);
    cProfile reread;
    EXPECT_TRUE(reread.Load("profile0"));
    EXPECT_EQ(reread.GetStringProperty("StoryOriginalLevelName"), "level_1_03");
}

TEST_F(InProgressSave, AReadOnlySaveIsReportedAndLeftAlone)
{
    const std::string before = filetest::ReadBytes(save);
    fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TestGame& game = Resume();
    EXPECT_TRUE(Logged("Cannot save level. File is read only."));
    EXPECT_FALSE(Logged("Game saved."));
    EXPECT_EQ(filetest::ReadBytes(save), before);
    cProfile reread;
    reread.Load("profile0");
    EXPECT_EQ(reread.GetProperty("IsStoryLevelInProgress"), 1.0f) << "the profile is saved all the same";
    (void)game;
}

TEST_F(InProgressSave, AFailedWriteIsNoSave)
{
    // The hook picks paths containing _story, so profile0_story.vsc is affected and profile0.vsc
    // is not. It is set before Start, and the steps of Resume follow.
    platform::SetFileHooks(
        {[](const char* path) { return std::string(path).find("_story") != std::string::npos; }, nullptr});
    TestGame& game = Start();
    Run(1.0f);
    game.SetProfile("profile0");
    game.LoadLevel("profile0_story", true);
    Run(0.6f);
    // The hooks do not belong to the fixture and Stop leaves them set, so they are removed here
    // before later tests.
    platform::SetFileHooks({});
    EXPECT_FALSE(Logged("Game saved."));
    EXPECT_TRUE(Logged("Cannot save level. The file could not be written."));
}
} // namespace
