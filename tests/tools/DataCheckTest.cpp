// DataCheckTest.cpp -- the data check on small data sets: a clean set passes, and each broken rule is
// reported with the file and line that broke it and fails the check
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Lines joined with CR LF, as the game's scripts are written.
std::string Script(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// A built data set that resolves every name it gives: a story level and the menu level with their
// layouts, one orbel kind, one loose gear tile with its mask, a control, textures, sounds, texts, a
// splash image on disk, and a code name list.
class DataCheckTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id and the test's name keep test programs that run side by side out of each
        // other's folders.
        mRoot = fs::temp_directory_path() / ("datacheck_test_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same id may have left; a stray file there would join
        // the data set and could change the result.
        fs::remove_all(mRoot);
        // Names and their texts alternate, so a new entry needs both strings, or the pairs after
        // it shift by one.
        const std::string texts[] = {"LEVEL_1_01", "Shallows", "LEVEL_1_01_INST", "Match three", "TIP_1",
                                     "Drop here",  "CS_1",     "Once upon a tide"};
        std::string vln;
        for (const std::string& piece : texts)
            vln += piece + '\0';
        Pak("scripts/lang0.vln", vln);
        // Each name here is resolved by a file or text written elsewhere in this method, so a name
        // added to this script needs its counterpart too. The colour in orbelchance counts from 0:
        // colour 0 is the kind orbel_01.
        Pak("scripts/levels/level_1_01.vsc",
            Script({"sp \"NameText\" \"LEVEL_1_01\"", "sp \"InstText\" \"LEVEL_1_01_INST\"",
                    "sp \"Type\" \"orbels\"", "sp \"ImageB\" \"backgrounds/bg_01\"", "sp \"Music\" \"game1\"",
                    "sp \"AmbientSfx\" \"sfx/ambient_sea\"", "sp \"NextLevel\" \"level_m_01\"",
                    "extratask 0 clear 0", "orbelchance 0 100", "Script \"startmusic\"",
                    "Script \"tutorial TIP_1 6\"", "Script \"start\""}));
        Pak("scripts/layouts/level_1_01.vsc",
            Script({"addtile gear 300 600 0", "addorbel orbel_01 800 900 1",
                    "SpawnSpecial lamp GAMEENTITY controls/image_br 100 200 0"}));
        // This level names itself as the next one, so the chain of levels ends inside the set.
        Pak("scripts/levels/level_m_01.vsc", Script({"sp \"NameText\" \"NONE\"", "sp \"Type\" \"normal\"",
                                                     "sp \"NextLevel\" \"level_m_01\""}));
        // Empty, but it has to exist: a level whose layout file is absent is reported.
        Pak("scripts/layouts/level_m_01.vsc", "");
        // No texture called "0" is written, yet the set passes: an ImageGlow of "0" asks for no
        // file.
        Pak("scripts/orbels/orbel_01.vsc",
            Script({"sp \"Image\" \"orbels/orbel_01\"", "sp \"ImageGlow\" \"0\""}));
        // The image is looked up below textures/tiles, and a gear of this type also needs
        // gear_a_axle there.
        Loose("scripts/tiles/gear.vsc", Script({"sp \"Image\" \"gear_a\"", "sp \"Type\" \"rotating\""}));
        Pak("scripts/tilemasks/gear.vsc", Script({"AddLine 0 0 100 100"}));
        Pak("scripts/controls/image_br.vsc",
            Script({"sp \"Image\" \"particles/blob_01\"", "AddStage \"idle\""}));
        // The bodies are only the letters "png", which is enough for the clean set to pass; what
        // the tests vary is whether a file is there.
        for (const char* texture :
             {"backgrounds/bg_01", "orbels/orbel_01", "orbels/colorblind/orbel_01", "tiles/gear_a",
              "tiles/gear_a_axle", "tiles/gear_a_shadow", "particles/blob_01", "gui/main/talk_01"})
            Pak("textures/" + std::string(texture) + ".png", "png");
        Pak("audio/music/game1.ogg", "ogg");
        Pak("audio/sfx/ambient_sea.ogg", "ogg");
        Pak("audio/sfx/menu_click.ogg", "ogg");
        Write("work/branding/splash1.jpg", "jpg");
        Write("names.txt", "# the code's names\ntexture gui/main/talk_{01..01}\nsound sfx/menu_click\n"
                           "level level_1_01 level_m_01\nfile branding/splash1.jpg\n");
    }

    // Also called by hand between the cases of a table; removing a folder that is already gone is
    // no error.
    void TearDown() override { fs::remove_all(mRoot); }

    void Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = mRoot / name;
        fs::create_directories(path.parent_path());
        // An existing file is replaced whole, which is how a case breaks one file of the clean
        // set. The stream is a temporary, closed at the end of this statement, so the bytes are
        // written before Run starts the check.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void Pak(const std::string& name, const std::string& bytes) { Write("pak/" + name, bytes); }
    void Loose(const std::string& name, const std::string& bytes) { Write("loose/" + name, bytes); }

    // Runs the check; its printed problems are returned, its exit status kept.
    std::string Run(const std::string& options = "")
    {
        // The options stay unquoted so that the shell splits "--warn-on missing" into two
        // arguments, while the paths are quoted. The expected messages name files relative to the
        // folder given as --root. Error output is merged in, so the returned text holds both
        // streams.
        const std::string command = std::string(TIDEWYN_DATACHECK) + " " + options + " --pak '" +
                                    (mRoot / "pak").string() + "' --loose '" + (mRoot / "loose").string() +
                                    "' --work '" + (mRoot / "work").string() + "' --root '" + mRoot.string() +
                                    "' '" + (mRoot / "names.txt").string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        // Reads up to the end of the output before pclose, so that a long report cannot block the
        // check on a full pipe. If popen failed, the loop is skipped and the output stays empty.
        for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        const int status = pipe ? pclose(pipe) : -1;
        // pclose returns a wait status, not the exit code, so it has to be unpacked. A check that
        // was killed, or never started, gives -1, which matches neither the 0 nor the 1 the tests
        // expect.
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }

    fs::path mRoot;
    // Belongs to the latest Run, so read it only after that call.
    int mStatus = -1;
};

TEST_F(DataCheckTest, ACompleteDataSetPasses)
{
    // The output must be empty as well: a mere warning about the clean set fails this test.
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(mStatus, 0);
}

// Each broken rule, with the line the check must print for it.
struct BrokenCase
{
    const char* what;
    const char* file;  // below the data set's folder ("pak/...", "loose/...", "work/...")
    std::string bytes; // written to the file; without bytes the file is removed
    // Searched for as a part of the output, so it may stop before the message's tail, such as
    // "(needs ...)".
    const char* expected;
};

TEST_F(DataCheckTest, EachBrokenRuleFailsWithTheFileAndLine)
{
    // The bytes replace the whole file, so expected line numbers count within the replacement.
    // Where a file is removed, the problem is expected at the line that names it, not at the file
    // itself. Numbers in the scripts count from 0: "orbelchance 4 20" needs orbel_05, and the
    // closing 2 of the say command needs talk_03.
    const BrokenCase cases[] = {
        {"a missing texture", "pak/scripts/levels/level_1_01.vsc",
         Script({"sp \"Type\" \"orbels\"", "sp \"ImageB\" \"backgrounds/bg_99\""}),
         "pak/scripts/levels/level_1_01.vsc:2: error: missing texture 'backgrounds/bg_99' "
         "(needs textures/backgrounds/bg_99.png)"},
        {"a missing text inside a Script line", "pak/scripts/levels/level_1_01.vsc",
         Script({"sp \"Type\" \"orbels\"", "Script \"tutorial TIP_9 6\""}),
         "pak/scripts/levels/level_1_01.vsc:2: error: missing text 'TIP_9'"},
        {"a bare LF", "pak/scripts/levels/level_m_01.vsc",
         "sp \"Type\" \"normal\"\r\nsp \"NameText\" \"NONE\"\n",
         "pak/scripts/levels/level_m_01.vsc:2: error: the line ends in a bare LF"},
        {"a name both loose and packed", "loose/scripts/controls/image_br.vsc", Script({"AddStage \"idle\""}),
         "loose/scripts/controls/image_br.vsc:1: error: 'scripts/controls/image_br.vsc' is both loose and in "
         "the "
         "pak"},
        {"a bad level name", "pak/scripts/levels/level_x_01.vsc", Script({"sp \"Type\" \"normal\""}),
         "pak/scripts/levels/level_x_01.vsc:1: error: bad level name 'level_x_01'"},
        {"a 'c' on a level that is no cut-scene", "pak/scripts/levels/level_1_01c.vsc",
         Script({"sp \"Type\" \"orbels\""}),
         "pak/scripts/levels/level_1_01c.vsc:1: error: the level 'level_1_01c' ends in \"c\" but its Type is "
         "not "
         "\"cinematics\""},
        {"an acting command outside Script", "pak/scripts/levels/level_m_01.vsc",
         Script({"sp \"Type\" \"normal\"", "sp \"Music\" \"game1\"", "startmusic"}),
         "pak/scripts/levels/level_m_01.vsc:3: error: 'startmusic' acts while the script is read"},
        {"a next level that does not exist", "pak/scripts/levels/level_m_01.vsc",
         Script({"sp \"Type\" \"normal\"", "sp \"NextLevel\" \"level_1_02\""}),
         "pak/scripts/levels/level_m_01.vsc:2: error: missing level 'level_1_02'"},
        {"a tile kind the layout names but no loose file holds", "pak/scripts/layouts/level_m_01.vsc",
         Script({"addtile plank 0 0 0"}),
         "pak/scripts/layouts/level_m_01.vsc:1: error: missing tile 'plank'"},
        {"a gear without its axle", "pak/textures/tiles/gear_a_axle.png", "",
         "loose/scripts/tiles/gear.vsc:1: error: missing texture 'tiles/gear_a_axle'"},
        {"an orbel without its colour-blind twin", "pak/textures/orbels/colorblind/orbel_01.png", "",
         "pak/scripts/orbels/orbel_01.vsc:1: error: missing texture 'orbels/colorblind/orbel_01'"},
        {"a colour drawn for the launcher without its kind", "pak/scripts/levels/level_m_01.vsc",
         Script({"sp \"Type\" \"normal\"", "orbelchance 4 20"}),
         "pak/scripts/levels/level_m_01.vsc:2: error: missing orbel 'orbel_05'"},
        {"a speaker without a portrait", "pak/scripts/levels/level_m_01.vsc",
         Script({"sp \"Type\" \"normal\"", "Script \"say 800 600 CS_1 0 2\""}),
         "pak/scripts/levels/level_m_01.vsc:2: error: missing texture 'gui/main/talk_03'"},
        {"a level without its layout", "pak/scripts/layouts/level_m_01.vsc", "",
         "pak/scripts/levels/level_m_01.vsc:1: error: missing layout 'level_m_01'"},
        {"a name the code gives", "pak/audio/sfx/menu_click.ogg", "",
         "names.txt:3: error: missing sound 'sfx/menu_click' (needs audio/sfx/menu_click.ogg)"},
        {"a splash image the engine reads from disk", "work/branding/splash1.jpg", "",
         "names.txt:5: error: missing file 'branding/splash1.jpg' (needs branding/splash1.jpg in the working "
         "folder)"},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rebuilds the clean set for each case. Otherwise an earlier case's damage would remain
        // and could give the exit status 1 by itself.
        TearDown();
        SetUp();
        // Empty bytes mean removal, so this table cannot express a file that exists but is empty.
        if (c.bytes.empty())
            fs::remove(mRoot / c.file);
        else
            Write(c.file, c.bytes);
        const std::string output = Run();
        // Only the expected line is looked for, since one change can break more than one rule: the
        // added level_x_01 has no layout either.
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
        EXPECT_EQ(mStatus, 1);
    }
}

TEST_F(DataCheckTest, LevelNamesFollowTheNamingRules)
{
    struct NameCase
    {
        const char* name;
        const char* type;
        bool good;
    };
    // The type counts as well as the name, so each good name is paired with a type that suits it.
    const NameCase cases[] = {
        {"level_4_15", "orbels", true},      {"level_3_16c", "cinematics", true},
        {"level_p_05", "orbels", true},      {"level_map", "map", true},
        {"level_e_01", "quest", true},       {"level_d_01", "orbels", true},
        {"level_m_01c", "cinematics", true}, {"level_0_01", "orbels", false},
        {"level_m_02", "normal", false},     {"level_a_01", "orbels", false},
        {"level_1_1", "orbels", false},      {"level_1_01x", "orbels", false},
        {"level_p_05c", "cinematics", true}, {"stage_1_01", "orbels", false},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string name = c.name;
        // The joined string is a temporary that lives until the end of this whole statement, so
        // its c_str() is still valid while Script copies it.
        Pak("scripts/levels/" + name + ".vsc",
            Script({("sp \"Type\" \"" + std::string(c.type) + "\"").c_str()}));
        Pak("scripts/layouts/" + name + ".vsc", "");
        const std::string output = Run();
        // Works both ways: a good name must not be reported and a bad one must be. The exit status
        // is left out because the added level may break other rules. The closing quote keeps
        // 'level_1_01' from matching 'level_1_01x'.
        EXPECT_EQ(output.find("bad level name '" + name + "'") == std::string::npos, c.good) << output;
    }
}

TEST_F(DataCheckTest, RulesListedAsWarningsAreReportedWithoutFailing)
{
    fs::remove(mRoot / "pak/textures/particles/blob_01.png");
    // The word in brackets is the rule's name, as --warn-on takes it.
    const std::string warning =
        "pak/scripts/controls/image_br.vsc:1: warning: missing texture 'particles/blob_01' (needs "
        "textures/particles/blob_01.png) [missing-texture]";
    // Three ways to reach the same warning: all rules, the group "missing" that covers
    // missing-texture, and a comma-separated list with the exact name.
    for (const char* options : {"--warn-only", "--warn-on missing", "--warn-on line-ends,missing-texture"})
    {
        SCOPED_TRACE(options);
        const std::string output = Run(options);
        EXPECT_NE(output.find(warning), std::string::npos) << output;
        EXPECT_EQ(mStatus, 0);
    }
    // Another rule's warning leaves this one failing.
    const std::string output = Run("--warn-on missing-sound,script-lines");
    EXPECT_NE(output.find("pak/scripts/controls/image_br.vsc:1: error: missing texture"), std::string::npos)
        << output;
    EXPECT_EQ(mStatus, 1);
}

TEST_F(DataCheckTest, NameListsExpandCountsAndAlternatives)
{
    // CS_{1..2} gives CS_1 and CS_2, and {09..10} keeps its leading zero. The empty first
    // alternative gives plain LEVEL_1_01, beside LEVEL_1_01_INST and LEVEL_1_01_END.
    Write("names.txt", "text CS_{1..2} LEVEL_1_01{,_INST,_END}\nlayout level_b_{09..10}\nbogus x\n");
    const std::string output = Run();
    for (const char* line :
         {"names.txt:1: error: missing text 'CS_2'", "names.txt:1: error: missing text 'LEVEL_1_01_END'",
          "names.txt:2: error: missing layout 'level_b_09'",
          "names.txt:2: error: missing layout 'level_b_10'", "names.txt:3: error: 'bogus' is no kind"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    // These two names are expanded too but exist in the text file, so only their missing
    // neighbours may be reported.
    EXPECT_EQ(output.find("'CS_1'"), std::string::npos) << output;
    EXPECT_EQ(output.find("'LEVEL_1_01_INST'"), std::string::npos) << output;
}
} // namespace
