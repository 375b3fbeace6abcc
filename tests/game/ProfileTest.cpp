// ProfileTest.cpp -- profiles: defaults, the file round trip, the integrity check and tampered files
#include "GameTestSupport.h"
#include "game/IntegrityValue.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "kernel/cCommand.h"
#include "kernel/CommaLocale.h"
#include "platform/Files.h"

#include <algorithm>
#include <clocale>
#include <functional>
#include <regex>
#include <set>

namespace
{
using namespace gametest;
using filetest::ReadBytes;
using filetest::WriteBytes;

class ProfileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::create_directories(GameFolder(folder));
        interpreter = std::make_unique<cInterpreter>();
        files = std::make_unique<cFileSystem>();
    }
    void TearDown() override
    {
        platform::SetFileHooks({});
        files.reset();
        interpreter.reset();
    }
    fs::path ProfilePath(const char* name = "profile0") const
    {
        return GameFolder(folder) / (std::string(name) + ".vsc");
    }
    // A profile with a value of every kind, saved as profile0.
    std::string SaveRichProfile()
    {
        cProfile profile;
        profile.Load("profile0");
        profile.SetStringProperty("PlayerName", "Ann");
        profile.SetProperty("StarCoins", 5);
        profile.SetProperty("MusicVolume", 0.35f);
        profile.SetProperty("IsRated", 1);
        profile.SetStringProperty("LastZenDate", "2026-12-19");
        profile.SetLevelState("level_1_01", 2);
        profile.SetLevelState("level_1_02", 3);
        profile.SetAchievementState("achievement03", 1);
        EXPECT_TRUE(profile.Save());
        return ReadBytes(ProfilePath());
    }

    // The copies of profile0 under fresh names, oldest first.
    std::vector<std::string> FreshCopyPaths() const
    {
        std::vector<std::pair<fs::file_time_type, std::string>> fresh;
        for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
        {
            if (entry.path().filename().string().rfind("profile0.vsc.bad-", 0) == 0)
                fresh.push_back({fs::last_write_time(entry.path()), entry.path().string()});
        }
        std::sort(fresh.begin(), fresh.end());
        std::vector<std::string> paths;
        for (const auto& copy : fresh)
            paths.push_back(copy.second);
        return paths;
    }
    std::string CopyPath(int slot) const
    {
        return ProfilePath().string() + ".bad" + (slot ? std::to_string(slot) : "");
    }
    // The copies beside profile0: each slot's bytes ("" when free, "/" for a folder) and the bytes of
    // the copies under fresh names, oldest first.
    struct Copies
    {
        std::vector<std::string> slots;
        std::vector<std::string> fresh;
    };
    Copies CopiesNow() const
    {
        Copies copies;
        for (int slot = 0; slot < 10; ++slot)
        {
            const std::string path = CopyPath(slot);
            copies.slots.push_back(fs::is_directory(path) ? "/" : ReadBytes(path));
        }
        for (const std::string& path : FreshCopyPaths())
            copies.fresh.push_back(ReadBytes(path));
        return copies;
    }
    // Dates the copies under fresh names not seen before at the minute given, so that their order
    // does not rest on the clock's resolution.
    void DateNewFreshCopies(std::set<std::string>& seen, int minute) const
    {
        for (const std::string& path : FreshCopyPaths())
        {
            if (seen.insert(path).second)
                fs::last_write_time(path, kDayStart + std::chrono::minutes(minute));
        }
    }
    static inline const fs::file_time_type kDayStart =
        fs::file_time_type::clock::now() - std::chrono::hours(24);

    // The echo of a smuggled line: a log line of its own.
    bool EchoRan() const { return ("\n" + capture.AllLines()).find("\nsmuggled\n") != std::string::npos; }

    filetest::WorkingFolder folder;
    cGame game; // for its corrupted-profile flag; never started
    filetest::Capture capture;
    std::unique_ptr<cInterpreter> interpreter;
    std::unique_ptr<cFileSystem> files;
};

TEST(IntegrityValue, SipHashGivesThePublishedValuesAndSixteenLetters)
{
    // The reference vectors of SipHash-2-4: key 00..0f, messages 00..(n-1).
    const uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    std::string message;
    EXPECT_EQ(SipHash24(k0, k1, message), 0x726fdb47dd0e0e31ull);
    for (int i = 0; i < 15; ++i)
        message.push_back(char(i));
    EXPECT_EQ(SipHash24(k0, k1, message), 0xa129ca6149be45e5ull);
    message.push_back(char(15));
    EXPECT_EQ(SipHash24(k0, k1, message), 0x3f2acc7f57c29bdbull);
    EXPECT_STREQ(DigestLetters(0x0123456789abcdefull).CStr(), "ABCDEFGHIJKLMNOP");
}

TEST_F(ProfileTest, NewProfileWritesTheDefaultsSealedAndReadsBack)
{
    {
        cProfile profile;
        EXPECT_TRUE(profile.Load("profile0"));
        EXPECT_EQ(profile.GetName(), "profile0");
    }
    const std::string text = ReadBytes(ProfilePath());
    EXPECT_EQ(text.find("SetLevelState"), std::string::npos);
    EXPECT_EQ(text.find("SetAchievementState"), std::string::npos);
    for (const char* line : {"sp \"SFXVolume\" 1.0000000000", "sp \"MusicVolume\" 0.6000000238",
                             "sp \"CustomCursors\" 1.0000000000", "sp \"Episode0\" 1.0000000000",
                             "sp \"Episode1\" 0.0000000000", "sp \"Episode5\" 1.0000000000",
                             "sp \"LastZenDate\" \"never\"", "sp \"IsStoryLevelInProgress\" 0.0000000000"})
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    std::smatch safe;
    ASSERT_TRUE(std::regex_search(text, safe, std::regex("sp \"Safe\" \"([A-P]{16})\"\r\n\r\n$"))) << text;
    EXPECT_TRUE(capture.Logged("Profile 'profile0' = '' saved."));

    cProfile again;
    EXPECT_TRUE(again.Load("profile0"));
    EXPECT_EQ(again.GetStringProperty("Safe"), safe[1].str().c_str());
    EXPECT_FALSE(game.IsProfileCorrupted());
    EXPECT_EQ(ReadBytes(ProfilePath()), text) << "a passing load does not rewrite the file";
}

TEST_F(ProfileTest, EveryKindOfValueAndOddNamesRoundTrip)
{
    // Names the quoted form cannot carry are written in the escaped form and read back whole.
    for (const char* name : {"O'Brien", "Anna \"Bee\" Lee", "a b,c\td", "100% `sure`", "", "Zoë"})
    {
        {
            cProfile profile;
            profile.Load("profile1");
            profile.SetStringProperty("PlayerName", name);
            profile.SetStringProperty("StoryOriginalLevelName", "level_2_07");
            profile.SetProperty("IsStoryLevelInProgress", 1);
            profile.SetProperty("StarCoins", 1234);
            profile.SetProperty("SFXVolume", 0.25f);
            profile.SetLevelState("level_1_01", 3);
            profile.SetLevelState("level 'odd'", 1);
            profile.SetAchievementState("achievement15", 2);
            ASSERT_TRUE(profile.Save());
        }
        cProfile loaded;
        EXPECT_TRUE(loaded.Load("profile1")) << name;
        EXPECT_EQ(loaded.GetStringProperty("PlayerName"), name);
        EXPECT_EQ(loaded.GetStringProperty("StoryOriginalLevelName"), "level_2_07");
        EXPECT_EQ(loaded.GetProperty("IsStoryLevelInProgress"), 1.0f);
        EXPECT_EQ(loaded.GetProperty("StarCoins"), 1234.0f);
        EXPECT_EQ(loaded.GetProperty("SFXVolume"), 0.25f);
        EXPECT_EQ(loaded.GetLevelState("level_1_01"), 3);
        EXPECT_EQ(loaded.GetLevelState("level 'odd'"), 1);
        EXPECT_EQ(loaded.GetAchievementState("achievement15"), 2);
        EXPECT_FALSE(game.IsProfileCorrupted()) << name;
    }
    EXPECT_FALSE(capture.Logged("Warning")) << capture.AllLines();
}

TEST_F(ProfileTest, FileWrittenUnderACommaLocaleReadsBackTheSame)
{
    const char* comma = CommaDecimalLocale();
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale";
    const std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, comma);
    const std::string text = SaveRichProfile();
    cProfile loaded;
    const bool passed = loaded.Load("profile0");
    setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(passed);
    EXPECT_TRUE(HasLine(text, "sp \"MusicVolume\" 0.3499999940")) << text;
    EXPECT_EQ(loaded.GetProperty("MusicVolume"), 0.35f);
}

TEST_F(ProfileTest, TheIntegrityValueCoversEveryPropertyButSafeAndTheLevelStates)
{
    cProfile profile;
    profile.Load("profile0");
    const cString sealed = profile.ComputeIntegrityValue();
    const cNamedList& properties = profile.GetProperties();
    for (int32_t i = 0; i < properties.Count(); ++i)
    {
        const cString name = properties.At(i)->GetName();
        if (name == "Name")
            continue;
        cProfile changed;
        changed.Load("profile0");
        if (changed.IsStringProperty(name))
            changed.SetStringProperty(name, changed.GetStringProperty(name) + "x");
        else
            changed.SetProperty(name, changed.GetProperty(name) + 1.0f);
        if (name == "Safe")
            EXPECT_EQ(changed.ComputeIntegrityValue(), sealed) << "Safe stays outside the digest";
        else
            EXPECT_NE(changed.ComputeIntegrityValue(), sealed) << name.CStr();
    }
    cProfile states;
    states.Load("profile0");
    states.SetAchievementState("achievement00", 2);
    EXPECT_EQ(states.ComputeIntegrityValue(), sealed) << "achievements are not covered";
    states.SetLevelState("level_1_01", 0);
    EXPECT_NE(states.ComputeIntegrityValue(), sealed) << "a level state is covered, a 0 one too";
}

struct TamperCase
{
    const char* what;
    std::function<std::string(const std::string&)> edit;
    bool passes;
    bool keptAsBad; // the rejected file is kept beside the profile
};

TEST_F(ProfileTest, TamperedFilesAreCaughtKeptAndReset)
{
    const TamperCase cases[] = {
        {"a changed value",
         [](const std::string& t) { return Replaced(t, "\"StarCoins\" 5.0", "\"StarCoins\" 6.0"); }, false,
         true},
        {"a changed level state",
         [](const std::string& t) { return Replaced(t, "\"level_1_01\" 2", "\"level_1_01\" 3"); }, false,
         true},
        {"an added level state",
         [](const std::string& t) { return "SetLevelState \"level_4_15\" 3\r\n" + t; }, false, true},
        {"a changed achievement state",
         [](const std::string& t) { return Replaced(t, "\"achievement03\" 1", "\"achievement03\" 2"); }, true,
         false},
        {"a changed integrity value",
         [](const std::string& t)
         { return std::regex_replace(t, std::regex("\"Safe\" \"[A-P]"), "\"Safe\" \"Z"); },
         false, true},
        {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }, false, true},
        {"cut before its last line", [](const std::string& t) { return t.substr(0, t.rfind("sp \"Safe\"")); },
         false, true},
        {"empty", [](const std::string&) { return std::string(); }, false, false},
        {"a command smuggled in", [](const std::string& t) { return "echo smuggled\r\n" + t; }, true, false},
        {"a module path smuggled in",
         [](const std::string& t) { return "*/quit\r\n../sp \"Name\" x\r\n" + t; }, true, false},
        {"a rename smuggled in", [](const std::string& t) { return t + "sp \"Name\" \"profile9\"\r\n"; },
         true, false},
        {"a script run smuggled in", [](const std::string& t) { return "run scripts/init\r\n" + t; }, true,
         false},
    };
    for (const TamperCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(ProfilePath().string() + ".bad");
        game.SetProfileCorrupted(false);
        const std::string tampered = c.edit(SaveRichProfile());
        WriteBytes(ProfilePath(), tampered);
        capture.Clear();

        cProfile profile;
        EXPECT_EQ(profile.Load("profile0"), c.passes);
        EXPECT_EQ(game.IsProfileCorrupted(), !c.passes);
        EXPECT_EQ(profile.GetName(), "profile0");
        EXPECT_FALSE(EchoRan()) << "nothing of a refused line runs";
        EXPECT_EQ(fs::exists(ProfilePath().string() + ".bad"), c.keptAsBad);
        if (c.keptAsBad)
        {
            EXPECT_EQ(ReadBytes(ProfilePath().string() + ".bad"), tampered);
        }
        if (c.passes)
        {
            EXPECT_EQ(profile.GetProperty("StarCoins"), 5.0f);
            EXPECT_EQ(profile.GetLevelState("level_1_01"), 2);
            EXPECT_EQ(ReadBytes(ProfilePath()), tampered) << "a passing file is left as it is";
            continue;
        }
        // Reset and saved again; the four values the reset keeps are those the file gave.
        EXPECT_EQ(profile.GetProperty("StarCoins"), 0.0f);
        EXPECT_EQ(profile.GetProperty("MusicVolume"), 0.6f);
        EXPECT_EQ(profile.GetLevelStates().Count(), 0);
        EXPECT_EQ(profile.GetAchievementStates().Count(), 0);
        cProfile reread;
        EXPECT_TRUE(reread.Load("profile0")) << "the rewritten file passes";
        EXPECT_EQ(reread.GetStringProperty("PlayerName"), profile.GetStringProperty("PlayerName"));
        EXPECT_EQ(reread.GetProperty("StarCoins"), 0.0f);
    }
}

// A profile that failed its check is never saved over before a copy of it is on disk: a slot that is
// taken (a folder, a read-only file) passes to the next number, and a copy that cannot be written
// leaves the file as it is through every save, until the disk takes the copy.
TEST_F(ProfileTest, ADamagedProfileStaysUntilItsCopyIsOnDisk)
{
    const std::string bad = ProfilePath().string() + ".bad";
    const std::string tampered = Replaced(SaveRichProfile(), "\"StarCoins\" 5.0", "\"StarCoins\" 6.0");
    WriteBytes(ProfilePath(), tampered);
    fs::create_directories(bad);
    WriteBytes(bad + "1", "an older copy");
    fs::permissions(bad + "1", fs::perms::owner_read);
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
        EXPECT_EQ(ReadBytes(bad + "2"), tampered);
        EXPECT_EQ(ReadBytes(bad + "1"), "an older copy");
        EXPECT_TRUE(capture.Logged("the old file is kept as 'profile0.vsc.bad2'.")) << capture.AllLines();
        EXPECT_NE(ReadBytes(ProfilePath()), tampered) << "reset and saved once the copy is kept";
    }

    fs::remove_all(bad);
    fs::permissions(bad + "1", fs::perms::owner_all);
    fs::remove(bad + "1");
    fs::remove(bad + "2");
    WriteBytes(ProfilePath(), tampered);
    platform::SetFileHooks(
        {[](const char* path) { return std::string(path).find(".bad") != std::string::npos; }, nullptr});
    cProfile profile;
    EXPECT_FALSE(profile.Load("profile0"));
    EXPECT_TRUE(capture.Logged("its file could not be kept; the file is left as it is."));
    EXPECT_EQ(ReadBytes(ProfilePath()), tampered);
    profile.SetProperty("StarCoins", 1);
    EXPECT_FALSE(profile.Save()) << "a later save leaves it too";
    EXPECT_EQ(ReadBytes(ProfilePath()), tampered);
    EXPECT_FALSE(fs::exists(bad));

    platform::SetFileHooks({});
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(ReadBytes(bad), tampered);
    cProfile reread;
    EXPECT_TRUE(reread.Load("profile0"));
    EXPECT_EQ(reread.GetProperty("StarCoins"), 1.0f);
}

// Every damaged file gets a copy of its own, numbered in order; the last ten are kept, and the same
// damaged bytes twice are kept once.
TEST_F(ProfileTest, DamagedCopiesAreNumberedAndTheLastTenKept)
{
    const std::string bad = ProfilePath().string() + ".bad";
    auto damaged = [](int i) { return "SetLevelState \"level_1_01\" " + std::to_string(i) + "\r\n"; };
    for (int i = 0; i < 12; ++i)
    {
        WriteBytes(ProfilePath(), damaged(i));
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
    }
    WriteBytes(ProfilePath(), damaged(11));
    cProfile again;
    EXPECT_FALSE(again.Load("profile0"));
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(ReadBytes(bad + (slot ? std::to_string(slot) : "")), damaged(slot + 2)) << slot;
    EXPECT_FALSE(fs::exists(bad + "10"));
    EXPECT_TRUE(again.Load("profile0")) << "the reset file passes";
}

// Ten kept copies, and one of their slots taken by what cannot take a copy: the rotation passes over
// that slot, the new copy is on disk before any copy moves, only the oldest copy is dropped, and the
// reset profile is saved, then and later. With every slot taken the copy keeps a fresh name.
TEST_F(ProfileTest, ACopySlotThatCannotTakeACopyLosesNoCopyAndStopsNoSave)
{
    const std::string bad = ProfilePath().string() + ".bad";
    auto slot = [&bad](int i) { return bad + (i ? std::to_string(i) : ""); };
    auto copy = [](int i) { return "copy " + std::to_string(i); };
    auto folder = [](const std::string& path) { fs::create_directories(path); };
    auto readOnly = [](const std::string& path)
    {
        WriteBytes(path, "protected copy");
        fs::permissions(path, fs::perms::owner_read);
    };
    struct Case
    {
        const char* what;
        std::vector<int> taken; // slots taken by take
        std::function<void(const std::string&)> take;
    };
    const Case cases[] = {
        {"a folder", {4}, folder},
        {"a read-only file", {4}, readOnly},
        {"the first slot a read-only file", {0}, readOnly},
        {"every slot a folder", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, folder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
        {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(entry.path());
        }
        const std::string damaged = Replaced(SaveRichProfile(), "\"StarCoins\" 5.0", "\"StarCoins\" 6.0");
        WriteBytes(ProfilePath(), damaged);
        // The copies oldest first, as the slots that take one are to hold them afterwards.
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i)
        {
            if (std::find(c.taken.begin(), c.taken.end(), i) != c.taken.end())
                c.take(slot(i));
            else
            {
                WriteBytes(slot(i), copy(i));
                expected.push_back(copy(i));
            }
        }
        expected.push_back(damaged);
        if (expected.size() > 10 - c.taken.size())
            expected.erase(expected.begin()); // the oldest copy goes, and only it
        capture.Clear();

        {
            cProfile profile;
            EXPECT_FALSE(profile.Load("profile0"));
        }
        size_t next = 0;
        for (int i = 0; i < 10; ++i)
        {
            if (std::find(c.taken.begin(), c.taken.end(), i) != c.taken.end())
            {
                if (fs::is_directory(slot(i)))
                    EXPECT_TRUE(fs::is_empty(slot(i))) << i;
                else
                    EXPECT_EQ(ReadBytes(slot(i)), "protected copy") << i;
            }
            else
                EXPECT_EQ(ReadBytes(slot(i)), expected[next++]) << i;
        }
        std::vector<std::string> fresh;
        for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
        {
            if (entry.path().filename().string().rfind("profile0.vsc.bad-", 0) == 0)
                fresh.push_back(entry.path().string());
        }
        if (c.taken.size() < 10)
            EXPECT_TRUE(fresh.empty()) << fresh[0];
        else
        {
            ASSERT_EQ(fresh.size(), 1u) << "kept under a fresh name of its own";
            EXPECT_TRUE(std::regex_match(fs::path(fresh[0]).filename().string(),
                                         std::regex("profile0\\.vsc\\.bad-[0-9a-f]{12}")));
            EXPECT_EQ(ReadBytes(fresh[0]), damaged);
            EXPECT_TRUE(capture.Logged("kept as '" + fs::path(fresh[0]).filename().string() + "'"));
        }

        // The reset profile is on disk, and a later save goes through.
        cProfile reset;
        EXPECT_TRUE(reset.Load("profile0"));
        EXPECT_EQ(reset.GetProperty("StarCoins"), 0.0f);
        reset.SetProperty("StarCoins", 3);
        EXPECT_TRUE(reset.Save());
        cProfile later;
        EXPECT_TRUE(later.Load("profile0"));
        EXPECT_EQ(later.GetProperty("StarCoins"), 3.0f);
    }
}

// What a start left under fresh names, killed or stopped by a move that failed, joins the
// rotation at the next start: newer than the copies in the slots, the older of them first by the time
// they were written, as many kept as the slots can take (ten under fresh names when none can), the
// oldest beyond them dropped, and the copy of the profile's own bytes never.
TEST_F(ProfileTest, CopiesLeftUnderFreshNamesJoinTheRotation)
{
    auto c = [](int i) { return "copy " + std::to_string(i); };
    const std::string damaged = "SetLevelState \"level_1_01\" 9\r\n";
    const std::string folder = "/";
    struct Case
    {
        const char* what;
        std::vector<std::string> slots;                         // "" free, "/" a folder
        std::vector<std::pair<std::string, std::string>> fresh; // digits, bytes; oldest first
        std::vector<std::string> slotsAfter;
        std::vector<std::string> freshAfter;
    };
    std::vector<std::string> tenCopies, folders(10, folder), tenFresh;
    std::vector<std::pair<std::string, std::string>> tenLeft;
    for (int i = 0; i < 10; ++i)
    {
        tenCopies.push_back(c(i));
        tenLeft.push_back({std::string(11, 'a') + std::to_string(i), c(i)});
    }
    const Case cases[] = {
        {"killed once the new copy was written",
         tenCopies,
         {{"0123456789ab", damaged}},
         {c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), damaged},
         {}},
        {"killed among the moves",
         {c(1), c(2), c(3), c(4), c(5), "", c(6), c(7), c(8), c(9)},
         {{"0123456789ab", damaged}},
         {c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), damaged},
         {}},
        {"two starts whose moves failed, then another damaged file",
         tenCopies,
         {{"ffffffffffff", "left first"}, {"000000000000", "left second"}},
         {c(3), c(4), c(5), c(6), c(7), c(8), c(9), "left first", "left second", damaged},
         {}},
        {"every slot a folder and ten copies under fresh names",
         folders,
         tenLeft,
         folders,
         {c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), damaged}},
        {"one slot, and the profile's bytes the older of two left",
         {folder, folder, folder, folder, folder, folder, folder, folder, folder, ""},
         {{"0123456789ab", damaged}, {"ba9876543210", "left second"}},
         {folder, folder, folder, folder, folder, folder, folder, folder, folder, damaged},
         {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
            fs::remove_all(entry.path());
        for (int slot = 0; slot < 10; ++slot)
        {
            if (k.slots[slot] == folder)
                fs::create_directories(CopyPath(slot));
            else if (!k.slots[slot].empty())
                WriteBytes(CopyPath(slot), k.slots[slot]);
        }
        int minute = 0;
        for (const auto& [digits, bytes] : k.fresh)
        {
            const std::string path = ProfilePath().string() + ".bad-" + digits;
            WriteBytes(path, bytes);
            fs::last_write_time(path, kDayStart + std::chrono::minutes(++minute));
        }
        WriteBytes(ProfilePath(), damaged);

        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
        const Copies after = CopiesNow();
        EXPECT_EQ(after.slots, k.slotsAfter);
        EXPECT_EQ(after.fresh, k.freshAfter);
        cProfile reset;
        EXPECT_TRUE(reset.Load("profile0")) << "reset and saved once the copy is kept";
    }
}

namespace
{
std::string gUndroppable; // a path whose removal fails
}

// With no slot to take a copy, a profile that cannot be replaced fails its check at every start:
// its bytes are kept once. Damaged files that differ keep the last ten under fresh names; when the
// oldest of them cannot be dropped, the new one is not kept either and the profile stays as it is.
TEST_F(ProfileTest, CopiesUnderFreshNamesStayBounded)
{
    for (int slot = 0; slot < 10; ++slot)
        fs::create_directories(CopyPath(slot));
    auto damaged = [](int i) { return "SetLevelState \"level_1_01\" " + std::to_string(i) + "\r\n"; };
    WriteBytes(ProfilePath(), damaged(0));
    fs::permissions(ProfilePath(), fs::perms::owner_read);
    for (int start = 0; start < 10; ++start)
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
    }
    EXPECT_EQ(CopiesNow().fresh, std::vector<std::string>{damaged(0)});
    EXPECT_EQ(ReadBytes(ProfilePath()), damaged(0));

    fs::permissions(ProfilePath(), fs::perms::owner_all);
    std::set<std::string> seen;
    DateNewFreshCopies(seen, 0);
    for (int i = 1; i <= 12; ++i)
    {
        WriteBytes(ProfilePath(), damaged(i));
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
        DateNewFreshCopies(seen, i);
    }
    std::vector<std::string> lastTen;
    for (int i = 3; i <= 12; ++i)
        lastTen.push_back(damaged(i));
    EXPECT_EQ(CopiesNow().fresh, lastTen);

    gUndroppable = FreshCopyPaths().front();
    platform::SetFileHooks({[](const char* path) { return gUndroppable == path; }, nullptr});
    WriteBytes(ProfilePath(), damaged(13));
    capture.Clear();
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
        EXPECT_FALSE(profile.Save());
    }
    EXPECT_TRUE(capture.Logged("its file could not be kept; the file is left as it is."))
        << capture.AllLines();
    EXPECT_EQ(CopiesNow().fresh, lastTen);
    EXPECT_EQ(ReadBytes(ProfilePath()), damaged(13));

    platform::SetFileHooks({});
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
    }
    lastTen.erase(lastTen.begin());
    lastTen.push_back(damaged(13));
    EXPECT_EQ(CopiesNow().fresh, lastTen);
}

// A move that fails stops the rotation: a later move would go over the copy that did not move. The
// new copy keeps its fresh name, the reset profile is saved, and the next start ends the rotation.
TEST_F(ProfileTest, AMoveThatFailsMidRotationLosesNoCopy)
{
    std::vector<std::string> copies;
    for (int slot = 0; slot < 10; ++slot)
    {
        copies.push_back("copy " + std::to_string(slot));
        WriteBytes(CopyPath(slot), copies.back());
    }
    const std::string damaged = "SetLevelState \"level_1_01\" 7\r\n";
    WriteBytes(ProfilePath(), damaged);
    platform::SetFileHooks({[](const char* path)
                            {
                                const std::string p(path);
                                return p.size() > 5 && p.compare(p.size() - 5, 5, ".bad1") == 0;
                            },
                            nullptr});
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
    }
    const Copies broken = CopiesNow();
    EXPECT_EQ(broken.slots,
              (std::vector<std::string>{copies[1], "", copies[2], copies[3], copies[4], copies[5], copies[6],
                                        copies[7], copies[8], copies[9]}));
    EXPECT_EQ(broken.fresh, std::vector<std::string>{damaged});
    EXPECT_TRUE(capture.Logged("the old file is kept as 'profile0.vsc.bad-")) << capture.AllLines();
    platform::SetFileHooks({});
    {
        cProfile reset;
        EXPECT_TRUE(reset.Load("profile0"));
    }

    const std::string next = "SetLevelState \"level_1_01\" 8\r\n";
    WriteBytes(ProfilePath(), next);
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load("profile0"));
    }
    const Copies ended = CopiesNow();
    EXPECT_EQ(ended.slots, (std::vector<std::string>{copies[2], copies[3], copies[4], copies[5], copies[6],
                                                     copies[7], copies[8], copies[9], damaged, next}));
    EXPECT_TRUE(ended.fresh.empty());
}

// A quit request while a profile is read leaves it unjudged and its file as it is.
TEST_F(ProfileTest, AReadEndedByAQuitRequestNeverSavesOverTheFile)
{
    const std::string text = SaveRichProfile();
    static int linesBeforeStop;
    linesBeforeStop = 2;
    cInterpreter::SetStopCheck([] { return --linesBeforeStop < 0; });
    cProfile profile;
    EXPECT_TRUE(profile.Load("profile0"));
    cInterpreter::SetStopCheck(nullptr);
    EXPECT_FALSE(game.IsProfileCorrupted());
    EXPECT_FALSE(profile.Save());
    EXPECT_EQ(ReadBytes(ProfilePath()), text);
    EXPECT_FALSE(fs::exists(ProfilePath().string() + ".bad"));
}

// Reading is O(n log n) whatever the order of the lines: here two players' profiles, as the profile
// list reads them, each of a million and a half achievement lines in reverse name order, every one
// of which a sorted insert would put at the front.
TEST_F(ProfileTest, HugeProfilesInReverseOrderReadInOnePass)
{
    const std::string sealed = SaveRichProfile();
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kLines = 150000; // the sanitizers' cost on every line; the release run has the size
#else
    constexpr int kLines = 1500000;
#endif
    std::string text;
    text.reserve(size_t(kLines) * 36 + sealed.size());
    char line[64];
    for (int i = kLines - 1; i >= 0; --i)
        text.append(
            line, size_t(std::snprintf(line, sizeof line, "SetAchievementState \"a%07d\" %d\r\n", i, i % 3)));
    text += sealed;
    for (const char* name : {"profile0", "profile1"})
    {
        SCOPED_TRACE(name);
        WriteBytes(ProfilePath(name), text);
        cProfile profile;
        EXPECT_TRUE(profile.Load(name)) << "achievement lines are not sealed";
        const cNamedList& states = profile.GetAchievementStates();
        ASSERT_EQ(states.Count(), kLines + 1);
        EXPECT_EQ(states.At(0)->GetName(), "a0000000");
        EXPECT_EQ(states.At(kLines - 1)->GetName(), cString::Format("a%07d", kLines - 1));
        EXPECT_EQ(profile.GetAchievementState("a0000005"), 2);
        EXPECT_EQ(profile.GetAchievementState("achievement03"), 1);
        EXPECT_EQ(profile.GetLevelState("level_1_02"), 3);
    }
}

TEST_F(ProfileTest, RefusedLinesAreLoggedAndNeverRun)
{
    const std::string text = SaveRichProfile();
    WriteBytes(ProfilePath(), "echo smuggled\r\n*/quit\r\nsp \"Name\" \"x\"\r\nsp \"Nothing\" 1\r\n" + text);
    cProfile profile;
    EXPECT_TRUE(profile.Load("profile0"));
    // The file is named as the system names it.
    for (const std::string& refused :
         {"Line 1 of '" + ProfilePath().string() + "' refused: 'echo smuggled'.", std::string("Line 2 of"),
          std::string("Line 3 of"), std::string("Line 4 of")})
        EXPECT_TRUE(capture.Logged(refused)) << refused << "\n" << capture.AllLines();
    EXPECT_FALSE(EchoRan());
    EXPECT_FALSE(game.IsQuitRequested());
}

// A sealed profile that an older version wrote with a name no one types is kept, not refused: the
// player name is cut, a state under such a name dropped, with a log line, and the next save is of the
// game's own size.
TEST_F(ProfileTest, OverlongNamesOfASealedProfileAreCutOrDroppedAndTheRestKept)
{
    const std::string longName(1 << 20, 'q');
    const struct
    {
        const char* what;
        std::function<void(cProfile&)> set;
        const char* logged;
    } cases[] = {
        {"player name",
         [&](cProfile& p) { p.SetStringProperty("PlayerName", cString(std::string_view(longName))); },
         "Player name 'qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...' of profile 'profile0' is longer than 256 "
         "bytes. It is cut."},
        {"level state", [&](cProfile& p) { p.SetLevelState(cString(std::string_view(longName)), 3); },
         "1 level or achievement state(s) of profile 'profile0' dropped"},
        {"achievement", [&](cProfile& p) { p.SetAchievementState(cString(std::string_view(longName)), 2); },
         "1 level or achievement state(s) of profile 'profile0' dropped"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        capture.Clear();
        // The file as a writer without the bound made it: the lines of Save, sealed over the long name.
        cProfile old;
        old.SetStringProperty("PlayerName", "Ann");
        old.SetLevelState("level_1_01", 2);
        old.SetAchievementState("achievement03", 1);
        c.set(old);
        old.SetStringProperty("Safe", old.ComputeIntegrityValue());
        std::string text;
        for (const cNamedList* states : {&old.GetLevelStates(), &old.GetAchievementStates()})
            for (int32_t i = 0; i < states->Count(); ++i)
                text +=
                    std::string(states == &old.GetLevelStates() ? "SetLevelState " : "SetAchievementState ") +
                    cCommand::QuoteText(states->At(i)->GetName()).CStr() + " " +
                    std::to_string(states->AtAs<cProfile::cLevelState>(i)->GetValue()) + "\r\n";
        text += std::string(old.TreeToScript(cString(), false).CStr()) + "\r\n";
        WriteBytes(ProfilePath(), text);

        cProfile profile;
        EXPECT_TRUE(profile.Load("profile0")) << "the seal covers what the file holds";
        EXPECT_FALSE(game.IsProfileCorrupted());
        EXPECT_TRUE(capture.Logged(c.logged)) << capture.AllLines();
        EXPECT_LE(profile.GetStringProperty("PlayerName").StoredLength(), 256);
        EXPECT_EQ(profile.GetLevelStates().Count(), 1);
        EXPECT_EQ(profile.GetAchievementStates().Count(), 1);
        EXPECT_EQ(profile.GetLevelState("level_1_01"), 2);
        EXPECT_EQ(profile.GetAchievementState("achievement03"), 1);
        ASSERT_TRUE(profile.Save());
        EXPECT_LT(ReadBytes(ProfilePath()).size(), 4096u);
        cProfile again;
        EXPECT_TRUE(again.Load("profile0"));
        EXPECT_EQ(again.GetStringProperty("PlayerName"), profile.GetStringProperty("PlayerName"));
        EXPECT_FALSE(fs::exists(ProfilePath().string() + ".bad"));
    }
}

TEST_F(ProfileTest, AFailedCheckKeepsTheFourValuesTheResetKeeps)
{
    std::string text = SaveRichProfile();
    text = Replaced(text, "\"IsRated\" 1.0", "\"IsRated\" 7.0");
    WriteBytes(ProfilePath(), text);
    cProfile profile;
    EXPECT_FALSE(profile.Load("profile0"));
    EXPECT_EQ(profile.GetStringProperty("PlayerName"), "Ann");
    EXPECT_EQ(profile.GetProperty("IsRated"), 7.0f);
    EXPECT_EQ(profile.GetProperty("StarCoins"), 0.0f);
    EXPECT_EQ(profile.GetStringProperty("LastZenDate"), "never");
}

TEST_F(ProfileTest, StatesAreCreatedOnlyUnderTheirOwnNames)
{
    cProfile profile;
    profile.Load("profile0");
    profile.SetLevelState("level_1_01", 3);
    profile.RaiseLevelState("level_1_01", 2);
    EXPECT_EQ(profile.GetLevelState("level_1_01"), 3);
    profile.RaiseLevelState("level_1_02", 1);
    EXPECT_EQ(profile.GetLevelState("level_1_02"), 1);
    EXPECT_EQ(profile.GetLevelState("level_1_03"), 0);
    EXPECT_EQ(profile.GetLevelStates().Count(), 3) << "a read creates the state with 0";

    profile.SetAchievementState("achievement03", 1);
    ASSERT_EQ(profile.GetAchievementStates().Count(), 1) << "no states named 0 to 17";
    EXPECT_EQ(profile.GetAchievementStates().At(0)->GetName(), "achievement03");
}

TEST_F(ProfileTest, AFailedWriteIsReportedAndNotLoggedAsSaved)
{
    cProfile profile;
    profile.Load("profile0");
    capture.Clear();
    platform::SetFileHooks({[](const char*) { return true; }, nullptr});
    profile.SetProperty("StarCoins", 9);
    EXPECT_FALSE(profile.Save());
    platform::SetFileHooks({});
    EXPECT_FALSE(capture.Logged("saved.")) << capture.AllLines();
    EXPECT_TRUE(capture.Logged("Cannot save profile 'profile0'"));
    cProfile reread;
    reread.Load("profile0");
    EXPECT_EQ(reread.GetProperty("StarCoins"), 0.0f) << "the old file is intact";
}
} // namespace
