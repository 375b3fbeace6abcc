// LangTest.cpp -- the ".vln" texts, the character map, their loading and the language tool
#include "FileTestSupport.h"

#include "kernel/cLanguage.h"
#include "support/FolderCheck.h"

using namespace filetest;

namespace
{
class LangTest : public FileSystemTest
{
  protected:
    // The lists are emptied first, while what the base fixture has set up is still there.
    void TearDown() override
    {
        mTexts.DeleteAll();
        mChars.DeleteAll();
        FileSystemTest::TearDown();
    }
    // Copies the bytes out, so the result does not depend on the lifetime of what FindText
    // returned. An unknown id gives an empty string.
    std::string Text(const char* id) { return std::string(cLanguage::FindText(mTexts, id).View()); }

    cNamedList mTexts;
    cNamedList mChars;
};

// Passes the size along with the bytes, because the data contains NULs and cannot be measured by
// looking for one. Returns the number of texts read.
int32_t Read(cNamedList& texts, const std::string& bytes)
{
    return cLanguage::ReadTexts(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), texts);
}
} // namespace

// The form is id, NUL, text, NUL, and so on. Runs of NULs are skipped, which means that an empty
// text cannot be expressed: the next string would be taken as the text. An id with nothing after
// it is dropped.
TEST_F(LangTest, TextsAlternateBetweenIdAndText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    // The lengths are given because a std::string made from a bare literal would stop at the first
    // NUL. "A\0x\0B\0yz" is 8 bytes, without the terminator that the compiler adds.
    const Case cases[] = {
        {"extra NULs are skipped", std::string("A\0x\0\0\0B\0y\0", 10), {{"A", "x"}, {"B", "y"}}},
        {"last text without its NUL", std::string("A\0x\0B\0yz", 8), {{"A", "x"}, {"B", "yz"}}},
        {"id without a text at the end", std::string("A\0x\0B\0", 6), {{"A", "x"}}},
        {"leading NULs", std::string("\0\0A\0x\0", 6), {{"A", "x"}}},
        {"nothing but NULs", std::string("\0\0\0", 3), {}},
        {"empty", "", {}},
        {"bytes pass unchanged", std::string("T\0\xe9t\xe9 %s\n#Ca\0", 13), {{"T", "\xe9t\xe9 %s\n#Ca"}}},
    };
    for (const Case& c : cases)
    {
        mTexts.DeleteAll();
        EXPECT_EQ(Read(mTexts, c.bytes), int32_t(c.texts.size())) << c.what;
        EXPECT_EQ(mTexts.Count(), int32_t(c.texts.size())) << c.what;
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(Text(id), text) << c.what;
    }
}

// Three pairs go in and 2 are counted. The repeated id is dropped with a warning, which leaves
// level_1_02 free for the text that really has that id.
TEST_F(LangTest, ARepeatedIdKeepsItsFirstText)
{
    // Under the list's unique-name rule the second "level_1_01" would become "level_1_02".
    EXPECT_EQ(Read(mTexts, std::string("level_1_01\0first\0level_1_01\0second\0level_1_02\0own\0", 50)), 2);
    EXPECT_EQ(Text("level_1_01"), "first");
    EXPECT_EQ(Text("level_1_02"), "own");
    EXPECT_TRUE(mCapture.Logged("Interpreter[INTERPRETER]: Warning: TextID 'level_1_01' is given twice."));
}

// An empty id is answered quietly, an unknown one is logged. The empty id has to be tried first,
// since the message for Q contains "TextID" and would spoil the check that nothing was logged.
TEST_F(LangTest, LookupsOfUnknownAndEmptyIds)
{
    Read(mTexts, std::string("A\0x\0", 4));
    mCapture.Clear();
    EXPECT_EQ(Text(""), "");
    EXPECT_FALSE(mCapture.Logged("TextID"));
    EXPECT_EQ(Text("Q"), "");
    EXPECT_TRUE(mCapture.Logged("Interpreter[INTERPRETER]: TextID 'Q' not found"));
}

// Entries are stored under the code as written, but looked up with capital hex digits. 0x0a1b is
// searched as "0A1B" and misses the entry "0a1b", so the result is 0. Codes without letters, such
// as 0041, are not affected.
TEST_F(LangTest, TheCharacterMapIsLookedUpInCapitals)
{
    mInterpreter->ExecuteLine(mInterpreter.get(), "char 0041 97");
    mInterpreter->ExecuteLine(mInterpreter.get(), "char 0a1b 5");
    // The repeat is reported and 97 stays, not 98.
    mInterpreter->ExecuteLine(mInterpreter.get(), "char 0041 98");
    EXPECT_TRUE(mCapture.Logged("Character '0041' is given twice. The first value is kept."));
    EXPECT_EQ(mInterpreter->MapChar(0x41), 97);
    EXPECT_EQ(mInterpreter->MapChar(0x42), 0);
    EXPECT_EQ(mInterpreter->MapChar(0x0a1b), 0);

    cLanguage::AddChar(mChars, "0020", 32);
    cLanguage::AddChar(mChars, "0a1b", 5);
    EXPECT_EQ(cLanguage::MapChar(mChars, 0x20), 32);
    EXPECT_EQ(cLanguage::MapChar(mChars, 0x0a1b), 0);
    // Both entries are in the list, so the 0 above comes from the lookup and not from a refused
    // entry.
    EXPECT_EQ(mChars.Count(), 2);
}

// GetText and MapChar read the interpreter's own tables here, not the fixture's lists. A second
// load must leave nothing of the first: C and 0x43 are there, A and 0x41 are gone.
TEST_F(LangTest, LoadingReplacesBothTables)
{
    WriteBytes("data/scripts/lang0.vln", std::string("A\0x\0B\0y\0", 8));
    WriteBytes("data/scripts/lang0_chars.vsc", "char 0041 97\r\nchar 0042 98\r\n");
    mInterpreter->LoadLanguage();
    EXPECT_EQ(std::string(GetText("B").View()), "y");
    EXPECT_EQ(mInterpreter->MapChar(0x42), 98);

    WriteBytes("data/scripts/lang0.vln", std::string("C\0z\0", 4));
    WriteBytes("data/scripts/lang0_chars.vsc", "char 0043 99\r\n");
    mInterpreter->LoadLanguage();
    EXPECT_EQ(std::string(GetText("C").View()), "z");
    EXPECT_EQ(mInterpreter->MapChar(0x43), 99);
    // Cleared so that the message about A can only come from the lookup below.
    mCapture.Clear();
    EXPECT_TRUE(GetText("A").IsEmpty());
    EXPECT_TRUE(mCapture.Logged("TextID 'A' not found"));
    EXPECT_EQ(mInterpreter->MapChar(0x41), 0);

    // Without the files both tables end up empty, and the missing text file is logged.
    fs::remove_all("data");
    // Loading with no files is not a no-op: the old entries go as well. The logged name leaves out
    // the data folder in which the files were written.
    mInterpreter->LoadLanguage();
    EXPECT_TRUE(GetText("C").IsEmpty());
    EXPECT_EQ(mInterpreter->MapChar(0x43), 0);
    EXPECT_TRUE(mCapture.Logged("Interpreter[INTERPRETER]: Warning: File 'scripts/lang0.vln' not found."));
    EXPECT_EQ(cLanguage::TextFileName(12), cString("scripts/lang12.vln"));
}

// The tool turns UTF-8 source lines into NUL-separated Latin-1. The two bytes C3 A9 become the
// single byte E9, "\n" a line break, "\x7B" a brace and a double backslash a single one. Comments,
// empty lines, blanks at the end and either line ending leave no trace.
TEST_F(LangTest, TheToolWritesTheVlnForm)
{
    WriteBytes("lang.lang", "# comment\r\nGUI_OK   OK\r\n\r\nGUI_TWO\tline one\\nline two  \n"
                            "GUI_CAFE Caf\xc3\xa9 \\x7B\\\\\n");
    std::string output;
    ASSERT_EQ(RunTool(ToolPath("lang"), {"lang.lang", "lang.vln"}, &output), 0) << output;
    static const char kExpected[] = "GUI_OK\0OK\0GUI_TWO\0line one\nline two\0GUI_CAFE\0Caf\xe9 {\\";
    EXPECT_EQ(ReadBytes("lang.vln"), std::string(kExpected, sizeof kExpected)); // the closing NUL too
    Read(mTexts, ReadBytes("lang.vln"));
    EXPECT_EQ(Text("GUI_CAFE"), "Caf\xe9 {\\");

    struct Case
    {
        const char* source;
        const char* message;
    };
    // Each source must give exit code 1, its message and no output file. \x00 is refused because a
    // NUL would end the text early in the stored form, and the last source is a character for
    // which Latin-1 has no byte.
    const Case refused[] = {
        {"A one\nA two\n", ":2: error: 'A' is given again (first on line 1)"},
        {"A\n", "'A' has no text"},
        {"A \\q\n", "unknown escape"},
        {"A \\x00\n", "\\x00 cannot be stored"},
        {"A \xe2\x82\xac\n", "outside Latin-1"},
    };
    for (const Case& c : refused)
    {
        WriteBytes("bad.lang", c.source);
        EXPECT_EQ(RunTool(ToolPath("lang"), {"bad.lang", "bad.vln"}, &output), 1) << c.source;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists("bad.vln"));
    }
}

// Works on the built data, so the build folder must already hold the pak and the pakroot folder.
TEST_F(LangTest, TheGameTextsLoadFromThePak)
{
    const fs::path build = testfolders::BuildDir();
    ASSERT_TRUE(testfolders::IsFolder(build));
    fs::create_symlink(build / "tidewyn_pc.vpx", "tidewyn_pc.vpx");
    fs::create_directory_symlink(build / "pakroot", "data");
    mFileSystem->InitPak();
    // A data folder is linked in as well, so this shows that the pak is the source used.
    cDataFile* texts = mFileSystem->Open("scripts/lang0.vln");
    EXPECT_TRUE(texts->IsInPak());
    mFileSystem->Close(texts);
    mCapture.Clear();
    mInterpreter->LoadLanguage();
    for (const char* id : {"GUI_PAUSED", "GUI_OK", "GUI_QUIT", "GUI_LEVELCOMPLETED", "ACH_16", "ZENRANK_19"})
        EXPECT_FALSE(GetText(id).IsEmpty()) << id;
    // The results title is formatted with two values.
    std::string title(GetText("GUI_LEVELCOMPLETED").View());
    // With one "%s" both searches give the same position, and with none both give npos, so they
    // differ only when there are at least two.
    EXPECT_NE(title.find("%s"), title.rfind("%s"));
    // Covers printable ASCII, 0x20 to 0x7e. Because lookups use capitals, a code such as 004A has
    // to be written that way in the character file, or its result here would be 0.
    for (int code = 0x20; code < 0x7f; ++code)
        EXPECT_EQ(mInterpreter->MapChar(code), code);
    EXPECT_FALSE(mCapture.Logged("given twice")) << mCapture.AllLines();
    EXPECT_FALSE(mCapture.Logged("not found")) << mCapture.AllLines();
}

// Each conversion takes the next given text, whatever its letter, so "%d" prints "12" from a
// string. One beyond the last text prints nothing, and with no texts at all the string is returned
// unformatted, percent signs included.
TEST_F(LangTest, FormattedTextsTakeOnlyTheTextsGiven)
{
    static const char vln[] = "ONE\0Collect %s orbels\0NUM\0Match %d at once\0TWO\0%s and %s\0"
                              "BARE\0Full 100%s%d%%\0";
    // The literal ends with its own NUL; the minus one leaves out the second that the compiler
    // adds.
    WriteBytes("data/scripts/lang0.vln", std::string(vln, sizeof vln - 1));
    // Has to come before the table, whose rows call GetFormattedText while it is being built.
    mInterpreter->LoadLanguage();
    const cString twelve("12"), a("a"), b("b");
    struct Case
    {
        const char* what;
        cString result;
        const char* expected;
    };
    const Case cases[] = {
        {"one text into its %s", GetFormattedText("ONE", twelve), "Collect 12 orbels"},
        {"a number conversion prints the text", GetFormattedText("NUM", twelve), "Match 12 at once"},
        {"a conversion beyond the texts prints nothing", GetFormattedText("TWO", a), "a and "},
        {"two texts", GetFormattedText("TWO", a, b), "a and b"},
        {"no texts: the text as it stands", GetFormattedText("BARE"), "Full 100%s%d%%"},
        {"an unknown id", GetFormattedText("NONE", a), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.result.View()), c.expected) << c.what;
}
