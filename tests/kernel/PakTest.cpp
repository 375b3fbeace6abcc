// PakTest.cpp -- the file system's folders and prefixes, the pak directory and the packer
#include "FileTestSupport.h"

#include <map>

#include "platform/Files.h"
#include "support/FolderCheck.h"

using namespace filetest;

namespace
{
// A pak archive made by hand: the directory text padded to 100000 bytes, then the stored bytes.
std::string MakePak(const std::string& directory, const std::string& stored)
{
    // Entry offsets in the directory count from the first stored byte, not from the start of the
    // archive: an entry at offset 16 lies at byte 100016.
    std::string pak = directory;
    // The resize also cuts a longer text to 100000 bytes, so directories given here must be
    // shorter than that.
    pak.resize(100000, '\0');
    return pak + stored;
}

// The tests write files into the working folder, call InitPakFrom and then look at what
// mFileSystem serves and what mCapture has logged.
class PakTest : public FileSystemTest
{
  protected:
    // The archive has to be on disk before InitPak, because its directory is read there.
    void InitPakFrom(const std::string& pak)
    {
        WriteBytes("tidewyn_pc.vpx", pak);
        mFileSystem->InitPak();
    }
    int32_t EntryCount() const { return mFileSystem->GetPakDirectory().Count(); }
};

// Every file below a folder, by its name relative to it.
std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    // The generic form of the path uses "/" on every platform, so the keys have the same spelling
    // as names in the pak.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
    }
    return files;
}

// Opens every file both from the pak and, with the pak switched off, from the loose files under data.
void ExpectPakMatchesLooseFiles(cFileSystem& fileSystem, const std::map<std::string, std::string>& files)
{
    // Comparing the counts first catches an entry that is in the pak but not in the map, which the
    // loop below could not notice. A failed assertion here leaves this helper, not the test that
    // called it.
    ASSERT_EQ(fileSystem.GetPakDirectory().Count(), int32_t(files.size()));
    for (const auto& [name, bytes] : files)
    {
        // IsInPak shows that the bytes came from the archive. Without it a loose file of the same
        // name and content would pass unnoticed.
        cDataFile* fromPak = fileSystem.Open(name.c_str());
        EXPECT_TRUE(fromPak->IsInPak()) << name;
        EXPECT_FALSE(fromPak->IsWritable()) << name;
        EXPECT_EQ(Bytes(*fromPak), bytes) << name;
        fileSystem.Close(fromPak);

        // The same name is opened again with the pak off. The pak is switched on again before the
        // next name, whose first check expects a pak entry.
        fileSystem.SetPakEnabled(false);
        cDataFile* loose = fileSystem.Open(name.c_str());
        EXPECT_TRUE(loose->IsOnDisk()) << name;
        EXPECT_EQ(Bytes(*loose), bytes) << name;
        fileSystem.Close(loose);
        fileSystem.SetPakEnabled(true);
    }
}
} // namespace

TEST_F(PakTest, TwoEntriesAreServedFromTheirBytes)
{
    // Entry A takes stored bytes 0 to 15 and B the four from 16, so a wrong offset base or size
    // would show in the contents.
    InitPakFrom(MakePak("File A 0 16\r\nFile B 16 4\r\n", "0123456789abcdefWXYZ"));
    EXPECT_TRUE(mFileSystem->IsPakLoaded());
    EXPECT_TRUE(mCapture.Logged("FileSystem[FILESYSTEM]: Initialized."));
    EXPECT_EQ(Contents("A"), "0123456789abcdef");
    EXPECT_EQ(Contents("B"), "WXYZ");
    EXPECT_EQ(EntryCount(), 2);
    // Names are compared byte for byte.
    bool found = true;
    // The flag starts as true, so the false expected below has to come from the lookup.
    EXPECT_EQ(Contents("a", &found), "");
    EXPECT_FALSE(found);
}

TEST_F(PakTest, ThePakWinsInDataOnly)
{
    // The same relative name gets different bytes in data, in home and in the pak, so the contents
    // alone tell which source answered.
    WriteBytes("data/scripts/x.vsc", "loose");
    WriteBytes("home/scripts/x.vsc", "user");
    InitPakFrom(MakePak("File scripts/x.vsc 0 6\r\n", "packed"));
    EXPECT_EQ(Contents("scripts/x.vsc"), "packed");
    // The user folder never consults the pak, even for a name the directory holds.
    EXPECT_EQ(Contents("@scripts/x.vsc"), "user");
    // Opened a second time because Contents hands back bytes and a found flag, but not where the
    // file came from.
    cDataFile* file = mFileSystem->Open("@scripts/x.vsc");
    EXPECT_FALSE(file->IsInPak());
    mFileSystem->Close(file);
    // Without the pak the loose file is read.
    mFileSystem->SetPakEnabled(false);
    EXPECT_EQ(Contents("scripts/x.vsc"), "loose");
}

TEST_F(PakTest, PrefixesPickTheFolder)
{
    // Four files share one name and differ in their text: "&" means the working folder, "#" the
    // User folder, "@" the user root, and no prefix means data.
    WriteBytes("plain.txt", "working");
    WriteBytes("User/plain.txt", "User folder");
    WriteBytes("home/plain.txt", "user root");
    WriteBytes("data/plain.txt", "data");
    // The pak is loaded but does not hold plain.txt, so the name without a prefix falls through to
    // the loose file under data.
    InitPakFrom(MakePak("File x 0 1\r\n", "x"));
    EXPECT_EQ(Contents("&plain.txt"), "working");
    EXPECT_EQ(Contents("#plain.txt"), "User folder");
    EXPECT_EQ(Contents("@plain.txt"), "user root");
    EXPECT_EQ(Contents("plain.txt"), "data");
    // "\" separates folders as "/" does.
    WriteBytes("home/MorvaneGames/Tidewyn/config.vsc", "config");
    EXPECT_EQ(Contents("@MorvaneGames\\Tidewyn\\config.vsc"), "config");

    // The pak itself, from the working folder: its directory region only.
    cDataFile* pak = mFileSystem->Open("&tidewyn_pc.vpx");
    // The archive is 100001 bytes long, with one stored byte after the directory, yet the opened
    // file reports 100000.
    EXPECT_EQ(pak->GetSize(), 100000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pak->GetData()), 12), "File x 0 1\r\n");
    mFileSystem->Close(pak);
}

TEST_F(PakTest, NamesThatLeaveTheirFolderAreRefused)
{
    // The file lies in the working folder, one level above data, home and User. "../secret.txt"
    // would therefore reach a real file from each of them if it were let through.
    WriteBytes("secret.txt", "secret");
    // An absolute name inside the test's own folder: nothing else on the machine can make it exist.
    const std::string absolute = "@" + (fs::current_path() / "absolute.txt").string();
    // The list mixes names that climb at once, a name that first goes down and then climbs two
    // levels, both separators, absolute names and a bare "..", with and without prefixes.
    const std::string refused[] = {
        "../secret.txt", "scripts/../../secret.txt", "..\\secret.txt", "/etc/passwd", "@../secret.txt",
        "@..",           "#../secret.txt",           absolute};
    for (const std::string& entry : refused)
    {
        const char* name = entry.c_str();
        // Cleared for each name, so that the refusal logged for an earlier one cannot satisfy the
        // check below.
        mCapture.Clear();
        // A refused name still yields a file object. It does not exist, takes no writes and has to
        // be closed like others.
        cDataFile* file = mFileSystem->Open(name);
        EXPECT_FALSE(file->Exists()) << name;
        EXPECT_FALSE(file->IsWritable()) << name;
        EXPECT_FALSE(file->Write(1, "x")) << name;
        EXPECT_TRUE(mFileSystem->Close(file)) << name;
        EXPECT_TRUE(mCapture.Logged("' refused: it leaves its folder.")) << name;
    }
    // Neither the write through a climbing name nor the one through the absolute name may have
    // reached the disk.
    EXPECT_EQ(ReadBytes("secret.txt"), "secret");
    EXPECT_FALSE(fs::exists("absolute.txt"));

    // "&" names are used as given; names that merely hold two dots are fine.
    fs::create_directories("inner");
    // The current folder moves one level down so that "&../secret.txt" points at the file above.
    // It is moved back below because the relative paths that follow depend on it.
    fs::current_path("inner");
    EXPECT_EQ(Contents("&../secret.txt"), "secret");
    fs::current_path("..");
    WriteBytes("data/a..b", "dots");
    EXPECT_EQ(Contents("a..b"), "dots");
    // A path part counts as climbing when it is exactly "..", not when it begins or ends with two
    // dots.
    EXPECT_TRUE(IsNameInsideFolder("..x/y.."));
}

TEST_F(PakTest, ClosingTwiceDoesNothingTheSecondTime)
{
    cDataFile* file = mFileSystem->Open("&twice.txt");
    file->Write(1, "1");
    EXPECT_TRUE(mFileSystem->Close(file));
    EXPECT_TRUE(mFileSystem->Close(file)); // no longer open: left alone, not touched
    EXPECT_TRUE(mFileSystem->Close(nullptr));
    // The written text is checked on disk after the file was closed.
    EXPECT_EQ(ReadBytes("twice.txt"), "1");
}

TEST_F(PakTest, BadDirectoriesAreReportedAndRefused)
{
    // The entries field is the number of directory lines that survive, and logged is a piece of
    // text that has to appear in the log.
    struct Case
    {
        const char* what;
        std::string pak;
        int32_t entries;
        const char* logged;
    };
    // With 64 stored bytes the archive is 100064 bytes long. Entry 'far' needs bytes 60 to 67 of
    // them and is refused, while 'ok' before it is kept.
    const std::string stored(64, 's');
    // One bad line does not discard the good ones: the line after the zero byte still gives an
    // entry. That case passes the length 26 explicitly because a plain literal would end at its
    // zero byte. The case with the cut line fills the whole directory with 'x', so no line end and
    // no padding is found.
    const Case cases[] = {
        {"entry past the end", MakePak("File ok 0 8\r\nFile far 60 8\r\n", stored), 1,
         "Pak entry 'far' refused: offset 60 and size 8 reach past the end of the archive (100064 bytes)."},
        {"huge offset", MakePak("File big 4294967295 1\r\n", stored), 0, "Pak entry 'big' refused"},
        {"negative size", MakePak("File neg 0 -1\r\n", stored), 0, "must be decimal numbers"},
        {"number with letters", MakePak("File odd 0 8x\r\n", stored), 0, "must be decimal numbers"},
        {"size beyond any archive", MakePak("File vast 0 100000000000000000000\r\n", stored), 0,
         "Pak entry 'vast' refused: offset '0' or size '100000000000000000000' is too large for an archive."},
        {"offset beyond any archive", MakePak("File far2 2147483648 1\r\n", stored), 0,
         "is too large for an archive."},
        {"repeated name", MakePak("File twice 0 8\r\nFile twice 8 8\r\n", stored), 1,
         "Pak entry 'twice' is given twice. The first is kept."},
        {"line cut by the end of the directory", std::string(100000, 'x') + stored, 0,
         "does not end within the directory"},
        {"zero byte inside a line", MakePak(std::string("File a\0b 0 1\r\nFile c 0 1\r\n", 26), stored), 1,
         "holds a zero byte. Line refused."},
        {"bytes after the padding", MakePak("File a 0 1\r\n", stored).replace(50000, 4, "File"), 1,
         "bytes after the zero padding at byte 50000 are ignored."},
        {"pak shorter than its directory", "File a 0 1\r\n", 0, "is shorter (12 bytes) than its directory"},
    };
    for (const Case& c : cases)
    {
        // A new file system for each case keeps entries of the previous directory out of the
        // count.
        mFileSystem = std::make_unique<cFileSystem>();
        mCapture.Clear();
        InitPakFrom(c.pak);
        // A damaged directory still counts as loaded, even when the archive is shorter than the
        // directory. The problems are logged and none is fatal.
        EXPECT_TRUE(mFileSystem->IsPakLoaded()) << c.what;
        EXPECT_EQ(EntryCount(), c.entries) << c.what << "\n" << mCapture.AllLines();
        EXPECT_TRUE(mCapture.Logged(c.logged)) << c.what << "\n" << mCapture.AllLines();
        EXPECT_TRUE(mCapture.Fatal().empty()) << c.what;
    }

    // The first entry of a repeated name is served.
    mFileSystem = std::make_unique<cFileSystem>();
    // Both entries are valid and differ in their bytes: the first covers "firs", the second
    // "tsec".
    InitPakFrom(MakePak("File twice 0 4\r\nFile twice 4 4\r\n", "firstsecond"));
    EXPECT_EQ(Contents("twice"), "firs");
}

TEST_F(PakTest, AnArchiveLengthBeyondFourGigabytesIsLoggedWhole)
{
    // Offsets stay within what an int32 reaches, whatever the archive's own length.
    const std::string pak = MakePak("File late 2147483000 1000\r\n", "");
    // An empty pak is loaded first, then ReadDirectory is called directly with an invented archive
    // length, which spares the test a file of five gigabytes.
    InitPakFrom(MakePak("", ""));
    // The entry would end at 2147483000 + 1000 = 2147484000. That is past INT32_MAX, 2147483647,
    // so it is refused although the stated length is larger.
    mFileSystem->ReadDirectory(reinterpret_cast<const uint8_t*>(pak.data()), int32_t(pak.size()), 5000000000);
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_TRUE(mCapture.Logged("reach past the end of the archive (5000000000 bytes)."))
        << mCapture.AllLines();
}

TEST_F(PakTest, ADirectoryLineWithoutNumbersTakesTheDefaults)
{
    // A line with nothing after the keyword gives the name "filename", offset 0 and size 512. The
    // 600 stored bytes leave room for that size, so the entry is not refused for its reach.
    InitPakFrom(MakePak("File\r\n", std::string(600, 'd')));
    const cFileSystem::cPakFileEntry* entry = mFileSystem->FindPakEntry("filename");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetOffset(), 0);
    EXPECT_EQ(entry->GetSize(), 512);
}

TEST_F(PakTest, AMissingPakLeavesTheLooseFiles)
{
    WriteBytes("data/scripts/init.vsc", "echo hi\r\n");
    mFileSystem->InitPak();
    // A missing archive also counts as loaded, with an empty directory, and names without a prefix
    // then go to the loose files.
    EXPECT_TRUE(mFileSystem->IsPakLoaded());
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_TRUE(mCapture.Logged("File '&tidewyn_pc.vpx' not found."));
    EXPECT_EQ(Contents("scripts/init.vsc"), "echo hi\r\n");
}

TEST_F(PakTest, APakThatChangesAfterItsDirectoryWasRead)
{
    // Entry b covers bytes 100004 to 100007. Cutting the archive to 100006 bytes leaves two of its
    // four, while the directory in memory still lists it whole.
    InitPakFrom(MakePak("File a 0 4\r\nFile b 4 4\r\n", "aaaabbbb"));
    // Cut short: the entry no longer reads whole and is not loaded.
    fs::resize_file("tidewyn_pc.vpx", 100006);
    cDataFile* file = mFileSystem->Open("b");
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_FALSE(file->Exists());
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_TRUE(mCapture.Logged("Cannot read 'b' from the pak archive. The file is not loaded."));
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_FALSE(mCapture.Fatal().empty());
    EXPECT_EQ(mCapture.Fatal()[0], "Read failed!");
    mFileSystem->Close(file);

    // Gone: neither on disk nor in the pak.
    fs::remove("tidewyn_pc.vpx");
    // Entry a is still listed in the directory and was untouched by the cut, so removing the
    // archive is what makes it unavailable.
    bool found = true;
    Contents("a", &found);
    EXPECT_FALSE(found);
}

TEST_F(PakTest, ThePackerBuildsAPakThatReadsBackEntryByEntry)
{
    // The names hold a blank, a comma, a backquote and a pair of folders that differ in case. The
    // contents include a zero byte, hence the explicit length of 7, and a file with no bytes at
    // all.
    std::map<std::string, std::string> files = {
        {"scripts/init.vsc", "echo one\r\necho two\r\n"},
        {"scripts/levels/level_1_01.vsc", "sp Name level_1_01\r\n"},
        {"textures/with blank, and comma.png", std::string("\x89PNG\0\x01\x02", 7)},
        {"fonts/back`tick.vfm", "tick"},
        {"empty.bin", ""},
        {"Textures/case.txt", "capital"},
    };
    for (const auto& [name, bytes] : files)
        WriteBytes(fs::path("data") / name, bytes);
    std::string output;
    ASSERT_EQ(RunTool(ToolPath("pak"), {"tidewyn_pc.vpx", "data"}, &output), 0) << output;
    // The stored bytes follow the directory without gaps: 20 + 20 + 7 + 4 + 0 + 7 = 58, so the
    // archive is 100058 bytes long.
    EXPECT_EQ(fs::file_size("tidewyn_pc.vpx"), 100000u + 20 + 20 + 7 + 4 + 0 + 7);
    std::string directory = ReadBytes("tidewyn_pc.vpx").substr(0, 200);
    // A name with blanks is written in quotes, since blanks separate the fields of a directory
    // line.
    EXPECT_NE(directory.find("File \"textures/with blank, and comma.png\" "), std::string::npos);

    mFileSystem->InitPak();
    ExpectPakMatchesLooseFiles(*mFileSystem, files);

    // Packing the same folder again leaves the archive alone.
    auto before = fs::last_write_time("tidewyn_pc.vpx");
    // The time was taken before this second run, so a rewrite of the archive with the same bytes
    // would still be noticed by its newer time.
    ASSERT_EQ(RunTool(ToolPath("pak"), {"tidewyn_pc.vpx", "data"}, &output), 0) << output;
    EXPECT_EQ(fs::last_write_time("tidewyn_pc.vpx"), before);
}

TEST_F(PakTest, ThePackerRefusesWhatCannotBeReadBack)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> first;
        std::map<std::string, std::string> second;
        const char* message;
    };
    // The files are empty, so the directory alone is too large. The 800 names take 96690 bytes,
    // and "File ", two numbers and the line end add at least 11 bytes a line, which gives 105490
    // or more.
    std::map<std::string, std::string> many;
    for (int i = 0; i < 800; ++i)
        many["scripts/" + std::string(110, 'n') + std::to_string(i)] = "";
    const Case cases[] = {
        {"duplicate",
         {{"scripts/a.vsc", "a\r\n"}},
         {{"scripts/a.vsc", "b\r\n"}},
         "duplicate name 'scripts/a.vsc'"},
        {"quote", {{"it's.txt", "x"}}, {}, "holds a quote"},
        {"prefix", {{"@user.txt", "x"}}, {}, "begins with a folder prefix"},
        {"control character", {{"tab\there", "x"}}, {}, "holds a control character"},
        {"bare LF", {{"scripts/lf.vsc", "echo a\r\necho b\n"}}, {}, "line 2 ends in a bare LF"},
        {"directory too large", many, {}, "more than the 100000 the archive holds"},
    };
    for (const Case& c : cases)
    {
        // Both folders are emptied so that a bad file of the previous case cannot cause the
        // refusal. They are created even when a case puts nothing into the second, because the
        // tool is given both.
        fs::remove_all("one");
        fs::remove_all("two");
        fs::create_directories("one");
        fs::create_directories("two");
        for (const auto& [name, bytes] : c.first)
            WriteBytes(fs::path("one") / name, bytes);
        for (const auto& [name, bytes] : c.second)
            WriteBytes(fs::path("two") / name, bytes);
        std::string output;
        EXPECT_EQ(RunTool(ToolPath("pak"), {"out.vpx", "one", "two"}, &output), 1) << c.what;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
        // A refused run leaves no archive behind, not even a partial one.
        EXPECT_FALSE(fs::exists("out.vpx")) << c.what;
    }

    // The staging check of a single script.
    WriteBytes("good.vsc", "echo a\r\n");
    // Here the exit code is the whole answer: 0 for a script with proper line ends and 1 for a
    // bare LF.
    WriteBytes("bad.vsc", "echo a\n");
    EXPECT_EQ(RunTool(ToolPath("pak"), {"--check-script", "good.vsc"}, nullptr), 0);
    EXPECT_EQ(RunTool(ToolPath("pak"), {"--check-script", "bad.vsc"}, nullptr), 1);
}

TEST_F(PakTest, TheGamePakHoldsTheStagedDataUnchanged)
{
    const fs::path build = testfolders::BuildDir();
    ASSERT_TRUE(testfolders::IsFolder(build));
    fs::path pak = build / "tidewyn_pc.vpx";
    fs::path staging = build / "pakroot";
    ASSERT_TRUE(fs::exists(pak)) << "the build makes " << pak;
    // The links put the built archive and the folder it was packed from under the names the file
    // system looks for in the working folder, without copying either.
    fs::create_symlink(pak, "tidewyn_pc.vpx");
    fs::create_directory_symlink(staging, "data");
    mFileSystem->InitPak();
    std::map<std::string, std::string> files = FilesBelow(staging);
    // Three known scripts have to be in the staging folder, because an empty folder compared with
    // an empty pak would match as well.
    for (const char* name : {"scripts/init.vsc", "scripts/lang0.vln", "scripts/lang0_chars.vsc"})
        EXPECT_EQ(files.count(name), 1u) << name;
    ExpectPakMatchesLooseFiles(*mFileSystem, files);
}
