// SettingsTest.cpp -- the settings file: first start, round trip, a run without sound, damaged files
#include "GameTestSupport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "game/cProfile.h"
#include "platform/Cursor.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "sound/cSoundManager.h"
#include "support/LinkTestSupport.h"

namespace
{
using namespace gametest;

const std::string kDefaults =
    "screensize 0 0\r\nfullscreen 1\r\ncustomcursors 1\r\nSFXVolume 1.00\r\nMusicVolume 0.60\r\n";

class SettingsTest : public GameFixture
{
  protected:
    void SetUp() override { WriteData({{"scripts/init.vsc", ""}}, {}); }
    void WriteSettings(const std::string& text) { filetest::WriteBytes(UserFolder() / "config.vsc", text); }
    std::string Settings() const { return filetest::ReadBytes(UserFolder() / "config.vsc"); }
};

TEST_F(SettingsTest, AFirstStartWritesTheDefaultsAndTheNextReadsThem)
{
    Start();
    EXPECT_EQ(Settings(), kDefaults);
    EXPECT_FALSE(Logged("Config file found."));
    Stop();
    TestGame& again = Start();
    EXPECT_TRUE(Logged("Config file found. Loading..."));
    EXPECT_FALSE(Logged("refused"));
    EXPECT_EQ(again.GetWidth(), 0);
    EXPECT_FALSE(again.IsWindowed());
}

TEST_F(SettingsTest, EveryLineRoundTripsOddNamesIncluded)
{
    std::string text = "screensize 960 600\r\nfullscreen 0\r\ncustomcursors 0\r\n";
    const char* const players[] = {"\"Ann\"", "\"Bo Bo\"", "`O'Brien`", "`Say \"hi\"`", "\"Morvane Games\""};
    const float scores[] = {900, 800, 700, 600};
    for (int i = 0; i < 10; ++i)
        text += std::string("HighScore Main ") + players[i < 4 ? i : 4] + " " +
                (i < 4 ? std::to_string(int(scores[i])) + ".000" : std::string("0.000")) + "\r\n";
    for (int i = 0; i < 10; ++i)
        text += std::string("HighScore \"Two words\" ") +
                (i == 0 ? "\"Cy\" 5.500" : "\"Morvane Games\" 0.000") + "\r\n";
    text += "SFXVolume 0.50\r\nMusicVolume 0.80\r\n";
    fs::create_directories(UserFolder());
    WriteSettings(text);

    TestGame& game = Start();
    EXPECT_EQ(game.GetWidth(), 960);
    EXPECT_TRUE(game.IsWindowed());
    EXPECT_FALSE(game.HasCustomCursors());
    const auto* main = game.GetHighScores().FindAs<cGame::cHighScores>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetPlayer(2), "O'Brien");
    EXPECT_EQ(main->GetPlayer(3), "Say \"hi\"");
    ASSERT_NE(game.GetHighScores().FindAs<cGame::cHighScores>("Two words"), nullptr);
    game.SaveConfig();
    EXPECT_EQ(Settings(), text) << "written back line for line";
}

TEST_F(SettingsTest, ATableWhoseFirstEntryIsEmptyComesBackAsTheDefaultTable)
{
    fs::create_directories(UserFolder());
    WriteSettings("HighScore Main \"A\" 0.000\r\nHighScore Main \"B\" 5.000\r\n");
    TestGame& game = Start();
    const auto* main = game.GetHighScores().FindAs<cGame::cHighScores>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetScore(0), 250000.0f);
    EXPECT_EQ(main->GetScore(9), 25000.0f) << "5 beats no default entry";
}

TEST_F(SettingsTest, DamagedFilesGiveTheDefaultsAndALogLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"empty", "", "Config file holds no settings. The defaults stay."},
        {"binary", std::string("\x01\xff\x00\x7f garbage\r\n\x1b[2J", 17), "refused"},
        {"a level load", "LoadLevel level_1_01\r\n", "refused: 'LoadLevel level_1_01'"},
        {"a quit", "quit\r\n*/quit\r\n", "refused: 'quit'"},
        {"a script run", "run scripts/init\r\nrunifexists x\r\n", "refused: 'run scripts/init'"},
        {"a profile", "LastProfile profile0\r\n", "refused: 'LastProfile profile0'"},
        {"an echo", "echo smuggled\r\n", "refused: 'echo smuggled'"},
    };
    fs::create_directories(UserFolder());
    filetest::WriteBytes(UserFolder() / "profile0.vsc", "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteSettings(c.text);
        TestGame& game = Start();
        EXPECT_TRUE(Logged(c.logged)) << LogText();
        EXPECT_EQ(game.GetWidth(), 0);
        EXPECT_FALSE(game.IsWindowed());
        EXPECT_TRUE(game.HasCustomCursors());
        EXPECT_EQ(game.GetEffectsVolume(), 1.0f);
        EXPECT_EQ(game.GetMusicVolume(), 0.6f);
        EXPECT_FALSE(game.IsQuitRequested());
        EXPECT_EQ(game.GetLoadDelay(), 0.0f);
        EXPECT_EQ(game.GetProfile(), nullptr);
        EXPECT_EQ(("\n" + LogText()).find("\nsmuggled\n"), std::string::npos);
        Stop();
    }
}

// A size that no display shows is refused as it is read, with a line, and the default takes its place,
// also in the file written next. A size larger than this machine's displays is no such size: a larger
// display shows it, and the file keeps it (this start makes its window at the default size).
TEST_F(SettingsTest, AStoredScreenSizeIsKeptUnlessNoDisplayShowsIt)
{
    const platform::DisplayMode largest = platform::LargestDisplaySize();
    ASSERT_GT(largest.width, 320);
    ASSERT_GT(largest.height, 240);
    ASSERT_LT(largest.width, 16384);
    ASSERT_LT(largest.height, 16384);
    const std::string w = std::to_string(largest.width), h = std::to_string(largest.height);
    struct Case
    {
        std::string size;
        bool kept;
    };
    const Case cases[] = {
        {"nan nan", false},
        {"inf -inf", false},
        {"1e39 1e39", false},
        {"2147483647 2147483647", false},
        {"-2000000000 -2000000000", false},
        {"-800 -600", false},
        {"319 240", false},
        {"320 239", false},
        {"16385 1200", false},
        {"1600 16385", false},
        {"320 240", true},
        {w + " " + h, true},
        {std::to_string(largest.width + 1) + " " + h, true},
        {w + " " + std::to_string(largest.height + 1), true},
        {"16384 16384", true},
    };
    fs::create_directories(UserFolder());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        WriteSettings("screensize " + c.size + "\r\nfullscreen 0\r\n");
        TestGame& game = Start();
        EXPECT_EQ(Logged("Screen size '" + c.size + "' cannot be shown"), !c.kept) << LogText();
        EXPECT_TRUE(game.IsWindowed());
        game.SaveConfig();
        const std::string written = c.kept ? c.size : "0 0";
        EXPECT_EQ(Settings().rfind("screensize " + written + "\r\nfullscreen 0\r\n", 0), 0u) << Settings();
        Stop();
    }
}

// A size asked for while the game runs (the console, the editor link) is for a display of this
// machine: one it cannot show is refused with a line and changes nothing, neither the size in use nor
// what the next save writes; 0 x 0 is the default size, as in the file.
TEST_F(SettingsTest, AScreenSizeRefusedAtRunTimeLeavesTheSizeAsItIs)
{
    const platform::DisplayMode largest = platform::LargestDisplaySize();
    const std::string tooWide = std::to_string(largest.width + 1) + " " + std::to_string(largest.height);
    fs::create_directories(UserFolder());
    WriteSettings("screensize 960 600\r\nfullscreen 0\r\n");
    TestGame& game = Start();
    for (const std::string& size : {std::string("319 240"), std::string("nan nan"), std::string("-800 -600"),
                                    std::string("100000 100000"), tooWide})
    {
        SCOPED_TRACE(size);
        game.ExecuteLine(("screensize " + size).c_str());
        EXPECT_TRUE(Logged("Screen size '" + size + "' cannot be shown")) << LogText();
        EXPECT_TRUE(Logged("The size stays 960 x 600.")) << LogText();
        EXPECT_EQ(game.GetWidth(), 960);
        EXPECT_EQ(game.GetHeight(), 600);
        game.SaveConfig();
        EXPECT_EQ(Settings().rfind("screensize 960 600\r\n", 0), 0u) << Settings();
    }
    game.ExecuteLine("screensize 0 0");
    EXPECT_EQ(game.GetWidth(), 0);
    game.ExecuteLine("screensize 100 100");
    EXPECT_TRUE(Logged("The size stays the default.")) << LogText();
    EXPECT_EQ(game.GetWidth(), 0);
    game.SaveConfig();
    EXPECT_EQ(Settings().rfind("screensize 0 0\r\n", 0), 0u) << Settings();
}

// Writing and reading a line is linear in its length, and a name of megabytes costs its size once:
// a table name no one gives is refused (bare or quoted), a player's name is cut, and what is written
// back is the game's own size, whatever the file held.
TEST_F(SettingsTest, LongNamesAreReadInOnePassAndNeverWrittenBackLong)
{
    constexpr size_t kLength = 2 << 20;
    std::string bare(kLength, 'n');
    std::string quoted = bare;
    quoted[kLength / 2] = ' ';
    const std::string player(kLength, 'p');
    fs::create_directories(UserFolder());
    WriteSettings(kDefaults + "HighScore " + bare + " \"Ann\" 5.000\r\n" + "HighScore \"" + quoted +
                  "\" \"Bo\" 6.000\r\n" + "HighScore Main \"" + player + "\" 7.000\r\n");
    TestGame& game = Start();
    ASSERT_EQ(game.GetHighScores().Count(), 1);
    EXPECT_TRUE(
        Logged("Cannot add high score to table 'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...'. Its name "
               "is longer than 256 bytes."))
        << LogText();
    const auto* main = game.GetHighScores().FindAs<cGame::cHighScores>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetPlayer(0).View(), std::string(256, 'p'));
    EXPECT_EQ(main->GetScore(0), 7.0f);
    EXPECT_TRUE(Logged("of a high score in 'Main' is longer than 256 bytes. It is cut."));

    {
        cProfile profile;
        profile.Load("profile0");
        profile.SetStringProperty("PlayerName", cString(std::string_view(quoted)));
        ASSERT_TRUE(profile.Save());
    }
    EXPECT_LT(fs::file_size(UserFolder() / "profile0.vsc"), 4096u);
    game.EnumerateProfiles();
    game.SetProfile("profile0");
    EXPECT_EQ(game.GetProfile()->GetStringProperty("PlayerName").View(), quoted.substr(0, 256));
    EXPECT_FALSE(game.IsProfileCorrupted());
    const std::string written = Settings();
    EXPECT_LT(written.size(), 4096u);
    EXPECT_NE(written.find("HighScore Main \"" + std::string(256, 'p') + "\" 7.000\r\n"), std::string::npos);
}

// A file of many one-line tables, in the order that inserts each at the front: the first tables up to
// the bound are kept and read on, the rest dropped with one log line, and the file written back holds
// the kept tables only. Lines of a kept table past the bound still count.
TEST_F(SettingsTest, HighScoreTablesPastTheBoundAreDroppedWithOneLogLine)
{
    constexpr int32_t kBound = cGame::kMaxHighScoreTables;
    constexpr int32_t kTables = kBound + 500;
    auto name = [](int32_t i)
    {
        char text[16];
        std::snprintf(text, sizeof text, "t%05d", i);
        return std::string(text);
    };
    std::string text = kDefaults;
    for (int32_t i = kTables - 1; i >= 0; --i)
        text += "HighScore " + name(i) + " \"Ann\" " + std::to_string(i + 1) + ".000\r\n";
    text += "HighScore " + name(kTables - 1) + " \"Bo\" 1.000\r\n";
    fs::create_directories(UserFolder());
    WriteSettings(text);
    TestGame& game = Start();
    const cNamedList& tables = game.GetHighScores();
    ASSERT_EQ(tables.Count(), kBound);
    EXPECT_EQ(tables.At(0)->GetName().View(), name(kTables - kBound));
    EXPECT_EQ(tables.At(kBound - 1)->GetName().View(), name(kTables - 1));
    const auto* last = tables.FindAs<cGame::cHighScores>(name(kTables - 1).c_str());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetPlayer(1).View(), "Bo");
    const std::string line = "Cannot add high score to table '" + name(kTables - kBound - 1) +
                             "'. The game keeps " + std::to_string(kBound) + " tables at most";
    const std::string log = LogText();
    ASSERT_NE(log.find(line), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("Cannot add high score", log.find(line) + 1), std::string::npos);

    game.SaveConfig();
    const std::string written = Settings();
    EXPECT_EQ(written.find("HighScore " + name(kTables - kBound - 1) + " "), std::string::npos);
    size_t lines = 0;
    for (size_t at = written.find("HighScore "); at != std::string::npos;
         at = written.find("HighScore ", at + 1))
        ++lines;
    EXPECT_EQ(lines, size_t(kBound) * cGame::cHighScores::kEntries);
}

// The game's texts are one byte a character (typed text arrives in the code page), so a name is cut
// at its 256th byte whatever the bytes are: high bytes are letters, not parts of longer characters.
TEST_F(SettingsTest, APlayerNameInTheCodePageIsCutAtItsByteBound)
{
    const std::string degrees(300, '\xB0');
    const struct
    {
        std::string player, kept;
    } cases[] = {
        {degrees, degrees.substr(0, 256)},
        {std::string(255, 'a') + degrees, std::string(255, 'a') + "\xB0"},
        {std::string(255, 'e') + "\xC3\xA9\xC3\xA9", std::string(255, 'e') + "\xC3"},
        {std::string(257, '\x80'), std::string(256, '\x80')},
        {std::string(256, '\xE9'), std::string(256, '\xE9')},
    };
    std::string text = kDefaults;
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "HighScore T" + std::to_string(i) + " \"" + cases[i].player + "\" 7.000\r\n";
    fs::create_directories(UserFolder());
    WriteSettings(text);
    TestGame& game = Start();
    game.SaveConfig();
    const std::string written = Settings();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const std::string table = "T" + std::to_string(i);
        const auto* scores = game.GetHighScores().FindAs<cGame::cHighScores>(table.c_str());
        ASSERT_NE(scores, nullptr);
        EXPECT_EQ(scores->GetPlayer(0).View(), cases[i].kept);
        EXPECT_NE(written.find("HighScore " + table + " \"" + cases[i].kept + "\" 7.000\r\n"),
                  std::string::npos);
    }
}

// A damaged profile is judged by what it holds, not by its junk: the first refused lines are quoted,
// the rest counted, the file is read once by the profile list and the profile it gives, and an
// attached editor gets as few warnings as the console.
TEST_F(SettingsTest, ARefusedRunOfLinesIsCountedAndTheProfileReadOnce)
{
    Start();
    {
        cProfile profile;
        profile.Load("profile0");
        profile.SetProperty("StarCoins", 12);
        ASSERT_TRUE(profile.Save());
    }
    Stop();
    std::string junk;
    for (int i = 0; i < 2000; ++i)
        junk += "junk " + std::to_string(i) + "\r\n";
    const fs::path file = UserFolder() / "profile0.vsc";
    filetest::WriteBytes(file, junk + filetest::ReadBytes(file));
    const fs::path runtime = folder.Path() / "run";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    FakeEditor editor((runtime / "tidewyn").string(), true);

    TestGame& game = Start();
    game.SetProfile("profile0");
    EXPECT_EQ(game.GetProfile()->GetProperty("StarCoins"), 12.0f);
    EXPECT_FALSE(game.IsProfileCorrupted());
    const std::string log = LogText();
    for (int line = 1; line <= 5; ++line)
        EXPECT_NE(log.find("Line " + std::to_string(line) + " of '"), std::string::npos) << line;
    EXPECT_EQ(log.find("Line 6 of '"), std::string::npos);
    const std::string counted = "1995 more lines of '" + file.string() + "' refused.";
    EXPECT_EQ(log.find(counted), log.rfind(counted)) << "read twice";
    EXPECT_NE(log.find(counted), std::string::npos) << log;
    int warnings = 0;
    for (const std::vector<uint8_t>& block : editor.Blocks())
        warnings += std::string(block.begin(), block.end()).find("refused") != std::string::npos;
    EXPECT_EQ(warnings, 6);
}

// A start neither waits on a FIFO under the settings' name nor keeps what a killed save left.
TEST_F(SettingsTest, AStartRefusesAFifoAndRemovesStaleTemporaries)
{
    fs::create_directories(UserFolder() / "save");
    ASSERT_EQ(mkfifo((UserFolder() / "config.vsc").c_str(), 0600), 0);
    const char* const stale[] = {"config.vsc.tmp-0123456789ab", "profile0.vsc.tmp",
                                 "save/level.vsc.tmp-00000000000f"};
    for (const char* name : stale)
        filetest::WriteBytes(UserFolder() / name, "partial");
    TestGame& game = Start();
    EXPECT_TRUE(Logged("config.vsc' is not a regular file. It is not used.")) << LogText();
    EXPECT_TRUE(Logged("Removed 3 temporary file(s) of an unfinished save.")) << LogText();
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(UserFolder() / name)) << name;
    EXPECT_TRUE(fs::is_fifo(UserFolder() / "config.vsc"));
    EXPECT_FALSE(game.IsQuitRequested());
}

// A temporary file in the user folder may be another running copy's save in progress, whatever
// that copy's runtime folder (another login, another machine): while any other copy holds the user
// folder's lock it stays. The next start that holds the lock alone removes it, also without the
// single-copy lock (a runtime folder open to others).
TEST_F(SettingsTest, TemporariesAreRemovedOnlyWhenNoOtherCopyHoldsTheUserFolder)
{
    const fs::path temporary = UserFolder() / "profile0.vsc.tmp-0123456789ab";
    filetest::WriteBytes(temporary, "another copy's save");
    {
        platform::FolderLock otherCopy;
        ASSERT_EQ(otherCopy.Take((UserFolder() / "running.lock").c_str()), platform::FolderLock::Hold::Alone);
        otherCopy.Share();
        Start();
        EXPECT_FALSE(Logged("Single-copy check and editor link are off")) << LogText();
        EXPECT_FALSE(Logged("temporary file(s)")) << LogText();
        EXPECT_EQ(filetest::ReadBytes(temporary), "another copy's save");
        Stop();
    }

    const fs::path runtime = folder.Path() / "run" / "tidewyn";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0777);
    Start();
    EXPECT_TRUE(Logged("Single-copy check and editor link are off")) << LogText();
    EXPECT_TRUE(Logged("Removed 1 temporary file(s) of an unfinished save.")) << LogText();
    EXPECT_FALSE(fs::exists(temporary));
}

namespace
{
// Every open of the player's files for reading fails as a file the user may not read.
bool PlayersFileDoesNotOpen(const char* path)
{
    const std::string p(path);
    for (const char* name : {"/config.vsc", "/profile0.vsc", "/profile1.vsc"})
    {
        if (p.size() >= std::strlen(name) &&
            p.compare(p.size() - std::strlen(name), std::string::npos, name) == 0)
        {
            errno = EACCES;
            return true;
        }
    }
    return false;
}
} // namespace

// A player's file that is there but cannot be read is no missing one: the game plays on with the
// defaults in memory, says why once per file, and saves over none of them (a sealed profile, a
// damaged one, the settings with their high scores); once they read again everything is there.
TEST_F(SettingsTest, PlayersFilesThatCannotBeReadAreNeverSavedOver)
{
    {
        TestGame& game = Start();
        game.ExecuteLine("screensize 960 600");
        game.AddHighScore("Main", "Ann", 900.0f);
        game.SetProfile("profile0");
        game.GetProfile()->SetStringProperty("PlayerName", "Ann");
        game.GetProfile()->SetProperty("StarCoins", 5.0f);
        ASSERT_TRUE(game.GetProfile()->Save());
        game.SaveConfig();
        Stop();
    }
    const fs::path files[] = {UserFolder() / "config.vsc", UserFolder() / "profile0.vsc",
                              UserFolder() / "profile1.vsc"};
    filetest::WriteBytes(files[2],
                         Replaced(filetest::ReadBytes(files[1]), "\"StarCoins\" 5.0", "\"StarCoins\" 6.0"));
    std::vector<std::string> before;
    for (const fs::path& file : files)
        before.push_back(filetest::ReadBytes(file));

    platform::FileHooks hooks;
    hooks.failOpen = PlayersFileDoesNotOpen;
    platform::SetFileHooks(hooks);
    TestGame& game = Start();
    EXPECT_EQ(game.GetWidth(), 0);
    EXPECT_EQ(game.GetHighScores().FindAs<cGame::cHighScores>("Main"), nullptr);
    game.ExecuteLine("LastProfile profile0");
    ASSERT_NE(game.GetProfile(), nullptr) << "a file that cannot be read is there all the same";
    EXPECT_EQ(game.GetProfile()->GetName(), "profile0");
    EXPECT_EQ(game.GetProfile()->GetProperty("StarCoins"), 0.0f);
    EXPECT_FALSE(game.IsProfileCorrupted());
    game.SaveConfig();
    game.SetProfile("profile1");
    game.SaveConfig();
    const std::string log = LogText();
    Stop();
    platform::SetFileHooks({});
    for (size_t i = 0; i < std::size(files); ++i)
    {
        SCOPED_TRACE(files[i].string());
        EXPECT_EQ(filetest::ReadBytes(files[i]), before[i]);
        const std::string reason = "Cannot read '" + files[i].string() + "': Permission denied.";
        const size_t first = log.find(reason);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(reason, first + 1), std::string::npos) << "once per file";
    }
    for (const auto& entry : fs::directory_iterator(UserFolder()))
        EXPECT_EQ(entry.path().filename().string().find(".bad"), std::string::npos) << entry.path();

    TestGame& again = Start();
    EXPECT_EQ(again.GetWidth(), 960);
    ASSERT_NE(again.GetHighScores().FindAs<cGame::cHighScores>("Main"), nullptr);
    EXPECT_EQ(again.GetHighScores().FindAs<cGame::cHighScores>("Main")->GetPlayer(0), "Ann");
    again.ExecuteLine("LastProfile profile0");
    ASSERT_NE(again.GetProfile(), nullptr);
    EXPECT_EQ(again.GetProfile()->GetProperty("StarCoins"), 5.0f);
}

TEST_F(SettingsTest, ARunWithoutASoundDeviceKeepsThePlayersVolumes)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    fs::create_directories(UserFolder());
    WriteSettings("SFXVolume 0.30\r\nMusicVolume 0.40\r\n");
    TestGame& game = Start();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(game.GetSoundManager(), nullptr);
    if (game.GetSoundManager()->HasDevice())
        GTEST_SKIP() << "a sound device opened all the same";

    game.SaveConfig();
    EXPECT_NE(Settings().find("SFXVolume 0.30\r\nMusicVolume 0.40\r\n"), std::string::npos) << Settings();

    // A profile's volumes are stored and written back, never replaced by 0.
    {
        cProfile profile;
        profile.Load("profile2");
        profile.SetProperty("SFXVolume", 0.2f);
        profile.SetProperty("MusicVolume", 0.7f);
        profile.Save();
    }
    game.EnumerateProfiles();
    game.SetProfile("profile2");
    EXPECT_EQ(game.GetEffectsVolume(), 0.2f);
    EXPECT_EQ(game.GetMusicVolume(), 0.7f);
    EXPECT_NE(Settings().find("SFXVolume 0.20\r\nMusicVolume 0.70\r\n"), std::string::npos) << Settings();
    cProfile reread;
    reread.Load("profile2");
    EXPECT_EQ(reread.GetProperty("SFXVolume"), 0.2f);
    EXPECT_EQ(reread.GetProperty("MusicVolume"), 0.7f);
}

TEST_F(SettingsTest, SetProfileAppliesTheVolumesAndTheCursorAndCopiesThemBack)
{
    fs::create_directories(UserFolder());
    TestGame& game = Start();
    {
        cProfile profile;
        profile.Load("profile3");
        profile.SetProperty("SFXVolume", 0.25f);
        profile.SetProperty("MusicVolume", 0.5f);
        profile.SetProperty("CustomCursors", 0);
        profile.Save();
    }
    game.EnumerateProfiles();
    ASSERT_EQ(game.GetProfiles().Count(), 1);
    game.SetProfile("profile3");
    EXPECT_TRUE(Logged("Game[GAME]: Setting profile to 'profile3'."));
    EXPECT_FALSE(game.HasCustomCursors());
    EXPECT_GE(platform::CursorCounter(), 0) << "the system cursor is shown";
    if (game.GetSoundManager()->HasDevice())
    {
        EXPECT_FLOAT_EQ(game.GetSoundManager()->GetSfxVolume(), 0.25f);
        EXPECT_FLOAT_EQ(game.GetSoundManager()->GetMusicVolume(), 0.5f);
    }
    EXPECT_NE(Settings().find("customcursors 0\r\n"), std::string::npos);
    EXPECT_NE(Settings().find("SFXVolume 0.25\r\nMusicVolume 0.50\r\n"), std::string::npos) << Settings();

    game.GetProfile()->SetProperty("CustomCursors", 1);
    game.GetProfile()->Save();
    game.SetProfile("profile3");
    EXPECT_TRUE(game.HasCustomCursors());
    EXPECT_LT(platform::CursorCounter(), 0) << "the system cursor is hidden";
    while (platform::CursorCounter() < 0)
        platform::ShowCursor(true);
}
} // namespace

// The profiles' integrity key is a setting: read from the settings file, written back only when it is
// not the default, refused unless it is 32 hexadecimal digits; a profile sealed under one key fails
// under another.
TEST_F(SettingsTest, TheProfileKeyIsASettingOfItsOwn)
{
    const std::string keyLine = "ProfileKey 00112233445566778899aabbccddeeff\r\n";
    fs::create_directories(UserFolder());
    WriteSettings(kDefaults + keyLine);
    TestGame& game = Start();
    EXPECT_FALSE(Logged("refused"));
    uint64_t k0 = 0, k1 = 0;
    cProfile::GetIntegrityKey(k0, k1);
    EXPECT_EQ(k0, 0x0011223344556677ull);
    EXPECT_EQ(k1, 0x8899aabbccddeeffull);
    cProfile sealed;
    const cString underSetting = sealed.ComputeIntegrityValue();

    for (const char* odd :
         {"", "0011", "00112233445566778899aabbccddeefg", "00112233445566778899aabbccddeeff0"})
    {
        EXPECT_FALSE(game.SetProfileKey(odd)) << odd;
        cProfile::GetIntegrityKey(k0, k1);
        EXPECT_EQ(k1, 0x8899aabbccddeeffull) << "the key stays after '" << odd << "'";
    }
    game.SaveConfig();
    EXPECT_EQ(Settings(), kDefaults + keyLine);

    ASSERT_TRUE(game.SetProfileKey("5469646577796E2170726F66696C6573"));
    EXPECT_NE(sealed.ComputeIntegrityValue(), underSetting);
    game.SaveConfig();
    EXPECT_EQ(Settings(), kDefaults) << "the default key is not written";
}
