// FileTest.cpp -- data files in memory, raw files and the POSIX file layer
#include "FileTestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include <cerrno>
#include <csignal>

#include "kernel/cFile.h"
#include "kernel/cInterpreter.h"
#include "platform/Files.h"

using namespace filetest;

namespace
{
// Adds nothing to the shared fixture but a suite name for these tests, which use its file system,
// log capture and folder.
class DataFileTest : public FileSystemTest
{
};

// Makes every disk write fail while it lives.
struct FailingWrites
{
    // Returning true makes the write fail. The hook sets no errno, and the messages are then
    // expected to say "Input/output error".
    FailingWrites()
    {
        platform::FileHooks hooks;
        hooks.failWrite = [](const char*) { return true; };
        platform::SetFileHooks(hooks);
    }
    // Resets the whole set of hooks, so a hook of another kind installed before this object is
    // gone as well.
    ~FailingWrites() { platform::SetFileHooks({}); }
};
} // namespace

// Opening a missing file still gives an object to write to. The bytes stay in memory until Close.
// The first sign of the name picks the folder: "&" is the working folder, "@" is home, and a name
// without either is looked up in data.
TEST_F(DataFileTest, WritingANewFileCreatesItOnClose)
{
    cDataFile* file = mFileSystem->Open("&new.txt");
    EXPECT_FALSE(file->Exists());
    EXPECT_TRUE(file->IsWritable());
    ASSERT_TRUE(file->Write(3, "abc"));
    EXPECT_EQ(file->GetSize(), 3);
    EXPECT_EQ(file->GetPosition(), 3);
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_TRUE(file->IsDirty());
    // A write of zero bytes is refused, even though the file is writable.
    EXPECT_FALSE(file->Write(0, "x"));
    EXPECT_TRUE(mFileSystem->Close(file));
    EXPECT_EQ(ReadBytes("new.txt"), "abc");
    EXPECT_EQ(mFileSystem->GetOpenFileCount(), 0);
}

// Bytes before the end are replaced, bytes after it are added, and a gap is filled with zeros.
// Writing 5 bytes at 8 replaces two and adds three, so the size goes from 10 to 13; writing 2
// bytes at 2 keeps the size and the tail.
TEST_F(DataFileTest, WritesAtAPositionGrowWithZeroBytes)
{
    struct Case
    {
        int32_t position;
        std::string bytes;
        std::string expected;
        int32_t endPosition;
    };
    // The string with the gap is built with its length, 13, because a plain literal would end at
    // the first zero byte.
    const Case cases[] = {
        {8, "ABCDE", std::string("01234567ABCDE"), 13},
        {2, "AB", std::string("01AB456789"), 4},
        {12, "X", std::string("0123456789\0\0X", 13), 13},
        {10, "Y", std::string("0123456789Y"), 11},
    };
    for (const Case& c : cases)
    {
        // Close saves what the case wrote, so the ten bytes are laid down afresh for each case.
        WriteBytes("data/ten.bin", "0123456789");
        cDataFile* file = mFileSystem->Open("ten.bin");
        ASSERT_TRUE(file->IsLoaded());
        // A position behind the end is accepted here, as 12 in a file of 10; the gap appears with
        // the write.
        ASSERT_TRUE(file->SetPosition(c.position));
        ASSERT_TRUE(file->Write(int32_t(c.bytes.size()), c.bytes.data()));
        EXPECT_EQ(Bytes(*file), c.expected) << "at " << c.position;
        EXPECT_EQ(file->GetPosition(), c.endPosition);
        EXPECT_TRUE(mFileSystem->Close(file));
        EXPECT_EQ(ReadBytes("data/ten.bin"), c.expected);
    }
}

// A CR or LF on its own is part of the line. The last line needs no ending to be returned.
TEST_F(DataFileTest, ReadLineEndsOnlyAtCrLf)
{
    WriteBytes("data/lines.txt", std::string("a\r\nb\nc\r\n\r\nd\re\r\nlast"));
    cDataFile* file = mFileSystem->Open("lines.txt");
    const char* expected[] = {"a", "b\nc", "", "d\re", "last"};
    for (const char* line : expected)
    {
        // The empty line between two CR LF pairs looks the same as the result at the end of the
        // file, so a reader has to ask IsAtEnd to tell them apart.
        ASSERT_FALSE(file->IsAtEnd());
        EXPECT_EQ(std::string(file->ReadLine().View()), line);
    }
    EXPECT_TRUE(file->IsAtEnd());
    EXPECT_TRUE(file->ReadLine().IsEmpty());
    mFileSystem->Close(file);

    // The bytes a, CR, LF, b, LF, c: the line a, then b LF c, then nothing.
    WriteBytes("data/two.txt", std::string("a\r\nb\nc"));
    file = mFileSystem->Open("two.txt");
    EXPECT_EQ(std::string(file->ReadLine().View()), "a");
    EXPECT_EQ(std::string(file->ReadLine().View()), "b\nc");
    EXPECT_TRUE(file->ReadLine().IsEmpty());
    mFileSystem->Close(file);
}

TEST_F(DataFileTest, ReadsStayInsideTheData)
{
    WriteBytes("data/ten.bin", "0123456789");
    cDataFile* file = mFileSystem->Open("ten.bin");
    char buffer[32] = {};
    int32_t count = -1;

    ASSERT_TRUE(file->SetPosition(6));
    // From 6, just 4 of the 20 bytes asked for exist. A short read still succeeds, and the count
    // tells how much of the buffer is filled.
    EXPECT_TRUE(file->Read(20, buffer, &count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->GetPosition(), 10);

    // At and past the end nothing is copied.
    for (int32_t position : {10, 11, 5000})
    {
        // A read at or beyond the end succeeds with a count of 0 and does not pull the position
        // back to the size.
        ASSERT_TRUE(file->SetPosition(position));
        EXPECT_TRUE(file->Read(4, buffer, &count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(file->GetPosition(), position);
        EXPECT_TRUE(file->ReadLine().IsEmpty());
    }

    // A negative position is refused and the position kept.
    ASSERT_TRUE(file->SetPosition(3));
    EXPECT_FALSE(file->SetPosition(-1));
    EXPECT_EQ(file->GetPosition(), 3);
    EXPECT_TRUE(mCapture.Logged("Position -1 refused"));
    // A negative length counts as nothing to read, not as an error.
    EXPECT_TRUE(file->Read(-5, buffer, &count));
    EXPECT_EQ(count, 0);

    // From the start: min(n, size) bytes, position n.
    char whole[16] = {};
    EXPECT_TRUE(file->ReadFromStart(whole, 12));
    EXPECT_EQ(std::string(whole, 10), "0123456789");
    EXPECT_EQ(file->GetPosition(), 12);
    mFileSystem->Close(file);

    // Nothing loaded: reads fail with a count of 0.
    file = mFileSystem->Open("missing.bin");
    // Preset to -1, so that the 0 below proves Read sets the count even when it fails.
    count = -1;
    EXPECT_FALSE(file->Read(4, buffer, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(file->ReadFromStart(buffer, 4));
    EXPECT_EQ(file->GetData(), nullptr);
    mFileSystem->Close(file);
}

TEST_F(DataFileTest, WriteLineEndsInCrLfAndFreeDataStartsOver)
{
    WriteBytes("home/old.vsc", "old content that is longer\r\n");
    cDataFile* file = mFileSystem->Open("@old.vsc");
    ASSERT_TRUE(file->Exists());
    // Writes replace bytes in place. Without this the two new lines, 15 bytes, would cover the
    // front of the old 28 and leave the remaining 13 behind them.
    file->FreeData();
    EXPECT_TRUE(file->WriteLine("first"));
    EXPECT_TRUE(file->WriteLine("second"));
    EXPECT_TRUE(mFileSystem->Close(file));
    EXPECT_EQ(ReadBytes("home/old.vsc"), "first\r\nsecond\r\n");
}

// A save that fails must cost neither the file on disk nor the content in memory, so that the same
// object can be flushed again later.
TEST_F(DataFileTest, AFailedSaveKeepsThePreviousFileAndStaysDirty)
{
    WriteBytes("home/profile0.vsc", "previous\r\n");
    cDataFile* file = mFileSystem->Open("@profile0.vsc");
    file->FreeData();
    file->WriteLine("replacement");
    {
        FailingWrites failing;
        // The file stays dirty after the failure; if the flag were cleared, the later Flush would
        // have nothing to write.
        EXPECT_FALSE(file->Flush());
        EXPECT_TRUE(file->IsDirty());
    }
    EXPECT_EQ(ReadBytes("home/profile0.vsc"), "previous\r\n");
    // Stops the test if there is no box, since the next check indexes the list.
    ASSERT_EQ(mCapture.Fatal().size(), 1u);
    EXPECT_EQ(mCapture.Fatal()[0],
              std::string("WriteFile failed! '") + file->GetFullPath().CStr() + "': Input/output error.");
    EXPECT_TRUE(mCapture.Logged("The previous file is kept."));

    // Once the disk takes writes again the record is still there to be written.
    EXPECT_TRUE(file->Flush());
    EXPECT_FALSE(file->IsDirty());
    EXPECT_EQ(ReadBytes("home/profile0.vsc"), "replacement\r\n");

    // A failed close reports it, and leaves the old file whole.
    file->FreeData();
    file->WriteLine("lost");
    {
        FailingWrites failing;
        EXPECT_FALSE(mFileSystem->Close(file));
    }
    EXPECT_EQ(ReadBytes("home/profile0.vsc"), "replacement\r\n");
    // The whole folder is listed because a temporary file can carry a varying suffix that no fixed
    // name would find.
    for (const auto& entry : fs::directory_iterator("home"))
        EXPECT_EQ(entry.path().filename(), "profile0.vsc") << "temporary file left behind";
}

// A quit request gives up a long save between its pieces, as it ends a long read between its lines:
// the old file stays whole, nothing is left behind and no box is shown. A short save, such as the
// quit's own save of the profile, is still written whole.
TEST_F(DataFileTest, AQuitRequestEndsALongSaveAndKeepsTheOldFile)
{
    const struct
    {
        // 24 << 20 is 25165824 bytes, enough for the save to be split into pieces with a stop
        // check between them; 1 << 10 is 1024 bytes, which goes out without such a break.
        size_t size;
        bool written;
    } cases[] = {{size_t(24) << 20, false}, {size_t(1) << 10, true}};
    // The check is global and answers yes from here on. It has to be taken out at the end, or long
    // saves in later tests would be abandoned too.
    cInterpreter::SetStopCheck([] { return true; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // The log and box checks of a round must not see what the round before it left.
        mCapture.Clear();
        WriteBytes("home/config.vsc", "previous\r\n");
        const std::string content(c.size, 'x');
        cDataFile* file = mFileSystem->Open("@config.vsc");
        file->FreeData();
        ASSERT_TRUE(file->Write(int32_t(content.size()), content.data()));
        EXPECT_EQ(mFileSystem->Close(file), c.written);
        EXPECT_EQ(ReadBytes("home/config.vsc"), c.written ? content : "previous\r\n");
        // The two sides are compared as booleans: the line must be there when the save was given
        // up and absent when it was written.
        EXPECT_EQ(mCapture.Logged("abandoned: the program is asked to quit. The previous file is kept."),
                  !c.written)
            << mCapture.AllLines();
        EXPECT_TRUE(mCapture.Fatal().empty());
        for (const auto& entry : fs::directory_iterator("home"))
            EXPECT_EQ(entry.path().filename(), "config.vsc") << "temporary file left behind";
    }
    cInterpreter::SetStopCheck(nullptr);
}

// A full disk shows the box once per file, with the file and the reason; later failures are logged.
TEST_F(DataFileTest, AFailedWriteShowsItsBoxOncePerFile)
{
    platform::FileHooks hooks;
    // The reason in the message comes from errno, so the hook sets it before it reports the
    // failure.
    hooks.failWrite = [](const char*)
    {
        errno = ENOSPC;
        return true;
    };
    platform::SetFileHooks(hooks);
    // Saves one line under the name, expects the close to fail and returns the full path for the
    // messages. The path is copied before Close, because the file object is not to be used after
    // it.
    auto save = [this](const char* name)
    {
        cDataFile* file = mFileSystem->Open(name);
        const std::string path(file->GetFullPath().View());
        file->WriteLine("content");
        EXPECT_FALSE(mFileSystem->Close(file));
        return path;
    };
    const std::string config = save("@config.vsc");
    // Three failed saves of the same file give one box but three log lines; the profile, being
    // another file, gets a box of its own.
    save("@config.vsc");
    save("@config.vsc");
    const std::string profile = save("@profile0.vsc");
    platform::SetFileHooks({});
    EXPECT_EQ(mCapture.Fatal(), (std::vector<std::string>{
                                    "WriteFile failed! '" + config + "': No space left on device.",
                                    "WriteFile failed! '" + profile + "': No space left on device.",
                                }));
    EXPECT_EQ(
        mCapture.Count("Cannot write '" + config + "': No space left on device. The previous file is kept."),
        3)
        << mCapture.AllLines();
    // There was no earlier file, so after the failures there must be none at all, not an empty or
    // partial one.
    EXPECT_FALSE(fs::exists("home/config.vsc"));
}

// A FIFO, a device or a folder under a game file's name is neither read (which would block) nor
// saved over.
TEST_F(DataFileTest, ANonRegularFileIsRefusedWithALogLine)
{
    fs::create_directories("home/profile0.vsc.bad");
    ASSERT_EQ(mkfifo("home/config.vsc", 0600), 0);
    for (const char* name : {"@config.vsc", "@profile0.vsc.bad"})
    {
        cDataFile* file = mFileSystem->Open(name);
        EXPECT_FALSE(file->Exists()) << name;
        EXPECT_FALSE(file->IsWritable()) << name;
        EXPECT_FALSE(file->WriteLine("defaults")) << name;
        // Close succeeds, since the refused write left nothing to save.
        EXPECT_TRUE(mFileSystem->Close(file));
        // The capture is not cleared between the names, so the total is 1 after the config file
        // and 2 after the profile. The open and the refused write together add a single line for
        // each.
        EXPECT_EQ(mCapture.Count("is not a regular file. It is not used."), name[1] == 'c' ? 1 : 2)
            << mCapture.AllLines();
    }
    EXPECT_TRUE(fs::is_fifo("home/config.vsc"));
    EXPECT_TRUE(fs::is_directory("home/profile0.vsc.bad"));
}

// A file that is there but does not open is no missing file: nothing is loaded, nothing written
// over it, and the system's reason is logged once, however often the file is opened.
TEST_F(DataFileTest, AFileThatDoesNotOpenIsNeverTakenForAMissingOne)
{
    WriteBytes("home/profile0.vsc", "sealed\r\n");
    platform::FileHooks hooks;
    // Fails for the one profile and lets other paths through.
    hooks.failOpen = [](const char* path)
    {
        if (std::string(path).find("profile0.vsc") == std::string::npos)
            return false;
        errno = EACCES;
        return true;
    };
    platform::SetFileHooks(hooks);
    const std::string shown = (mFolder.UserRoot() / "profile0.vsc").string();
    for (int open = 0; open < 3; ++open)
    {
        cDataFile* file = mFileSystem->Open("@profile0.vsc");
        EXPECT_FALSE(file->Exists());
        EXPECT_FALSE(file->IsLoaded());
        EXPECT_TRUE(file->IsUnreadable());
        EXPECT_FALSE(file->IsWritable());
        // Dropping the data does not turn the file into a new one: the write after it is still
        // refused.
        file->FreeData();
        EXPECT_FALSE(file->WriteLine("defaults"));
        EXPECT_TRUE(mFileSystem->Close(file));
    }
    // The hook is removed before the content is read back and before the missing file is opened
    // for comparison.
    platform::SetFileHooks({});
    // Three opens and three refused writes leave one line in the log.
    EXPECT_EQ(mCapture.Count("Cannot read '" + shown + "': Permission denied."), 1) << mCapture.AllLines();
    EXPECT_EQ(ReadBytes("home/profile0.vsc"), "sealed\r\n");
    // The counterpart: a file that is really absent is writable and not marked unreadable.
    cDataFile* missing = mFileSystem->Open("@profile1.vsc");
    EXPECT_FALSE(missing->IsUnreadable());
    EXPECT_TRUE(missing->IsWritable()) << "a missing file is still one to make";
    mFileSystem->Close(missing);
}

// The game names its files with "\" between folders; the system does not: every message names the
// file as the system does.
TEST_F(DataFileTest, MessagesNameTheFileAsTheSystemDoes)
{
    const char* const name = "@MorvaneGames\\Tidewyn\\config.vsc";
    const std::string shown = (mFolder.UserRoot() / "MorvaneGames/Tidewyn/config.vsc").string();
    fs::create_directories("home/MorvaneGames/Tidewyn");
    // Each case lays out the disk with make, brings about its failure with hook, and names the
    // message part that follows the path, starting with the closing quote.
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> hook; // while the file is opened and written
        const char* message;
        size_t size = 3; // of what is written
    } cases[] = {
        {"a failed write", [] { WriteBytes("home/MorvaneGames/Tidewyn/config.vsc", "old"); },
         [] {
             // The hooks are given by position, writing first and opening third. They share one
             // signature, so a change of their order in FileHooks would still compile and fail the
             // wrong call.
             platform::SetFileHooks({[](const char*) { return true; }, nullptr, nullptr});
         },
         "': Input/output error. The previous file is kept."},
        {"a read-only file",
         []
         {
             WriteBytes("home/MorvaneGames/Tidewyn/config.vsc", "old");
             chmod("home/MorvaneGames/Tidewyn/config.vsc", 0444);
         },
         [] {}, "': the file is read-only. It is kept as it is."},
        {"a folder", [] { fs::create_directories("home/MorvaneGames/Tidewyn/config.vsc"); }, [] {},
         "' is not a regular file. It is not used."},
        {"a file that does not open", [] { WriteBytes("home/MorvaneGames/Tidewyn/config.vsc", "old"); },
         [] {
             platform::SetFileHooks({nullptr, nullptr, [](const char*) { return true; }});
         },
         "': Input/output error. It is not used, and it is left as it is."},
        {"a long save that a quit request ends", [] { WriteBytes("home/MorvaneGames/Tidewyn/config.vsc", "old"); },
         [] { cInterpreter::SetStopCheck([] { return true; }); },
         "' abandoned: the program is asked to quit. The previous file is kept.", size_t(24) << 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // The path does not exist in the first round, and the error from that is ignored.
        fs::permissions("home/MorvaneGames/Tidewyn/config.vsc", fs::perms::owner_all, fs::perm_options::add,
                        ignored);
        // An earlier case can leave a folder under this name, which remove_all takes away as well
        // as a file.
        fs::remove_all("home/MorvaneGames/Tidewyn/config.vsc");
        c.make();
        mCapture.Clear();
        mFileSystem = std::make_unique<cFileSystem>(); // each failure is reported once per file system
        // Set after the file is laid out and before Open, because one of the hooks has to act
        // while the file is opened.
        c.hook();
        cDataFile* file = mFileSystem->Open(name);
        file->FreeData();
        // Writes the letter n three times, or 24 << 20 times in the case that needs a long save.
        file->WriteLine(std::string(c.size, 'n').c_str());
        mFileSystem->Close(file);
        platform::SetFileHooks({});
        cInterpreter::SetStopCheck(nullptr);
        EXPECT_TRUE(mCapture.Logged("'" + shown + c.message)) << mCapture.AllLines();
        // Not every case shows a box; where one appears it has to name the same path as the log.
        for (const std::string& text : mCapture.Fatal())
            EXPECT_EQ(text, "WriteFile failed! '" + shown + "': Input/output error.");
        // The whole log is searched, so a message the table does not expect cannot slip a
        // backslash through either.
        EXPECT_EQ(mCapture.AllLines().find('\\'), std::string::npos) << mCapture.AllLines();
    }
}

TEST_F(DataFileTest, AFailedReadIsNotLoaded)
{
    WriteBytes("data/unreadable.txt", "bytes");
    platform::FileHooks hooks;
    // The file opens but its bytes cannot be read, which is a different path from the failed open
    // above.
    hooks.failRead = [](const char* path)
    { return std::string(path).find("unreadable") != std::string::npos; };
    platform::SetFileHooks(hooks);
    cDataFile* file = mFileSystem->Open("unreadable.txt");
    // The hook is gone right after Open, so what follows shows the failure was met while loading
    // and is remembered by the file object.
    platform::SetFileHooks({});
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_FALSE(file->Exists());
    // An unreadable file is not counted as being on disk, although its bytes are there.
    EXPECT_FALSE(file->IsOnDisk());
    EXPECT_EQ(file->GetSize(), 0);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_TRUE(file->ReadLine().IsEmpty());
    EXPECT_TRUE(mCapture.Logged("Cannot read 'data/unreadable.txt'. The file is not loaded."));
    ASSERT_FALSE(mCapture.Fatal().empty());
    EXPECT_EQ(mCapture.Fatal()[0], "ReadFile failed!");
    // Taken for missing, the file must not be saved over with new content.
    EXPECT_FALSE(file->IsWritable());
    EXPECT_FALSE(file->WriteLine("defaults"));
    mFileSystem->Close(file);
    EXPECT_EQ(ReadBytes("data/unreadable.txt"), "bytes");
}

// Reading works and writing is refused. Both writes fail but the reason is logged once, and Close
// succeeds because nothing changed in memory.
TEST_F(DataFileTest, ReadOnlyFilesAreNotWritten)
{
    WriteBytes("data/locked.txt", "locked");
    fs::permissions("data/locked.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    cDataFile* file = mFileSystem->Open("locked.txt");
    EXPECT_TRUE(file->Exists());
    EXPECT_FALSE(file->IsWritable());
    EXPECT_FALSE(file->Write(1, "x"));
    EXPECT_FALSE(file->WriteLine("more"));
    EXPECT_TRUE(mFileSystem->Close(file));
    EXPECT_EQ(ReadBytes("data/locked.txt"), "locked");
    EXPECT_EQ(mCapture.Count("the file is read-only"), 1) << mCapture.AllLines();
}

// The mode changes between the open and the save, so the answer given at opening is no longer
// enough.
TEST_F(DataFileTest, AFileMadeReadOnlyWhileOpenIsNotSavedOver)
{
    WriteBytes("home/profile1.vsc", "previous\r\n");
    cDataFile* file = mFileSystem->Open("@profile1.vsc");
    ASSERT_TRUE(file->IsWritable());
    file->FreeData();
    file->WriteLine("replacement");
    // Renaming a new file over a read-only one works on POSIX as long as the folder is writable,
    // so the save has to look at the mode itself before it replaces anything.
    fs::permissions("home/profile1.vsc", fs::perms::owner_read);
    EXPECT_FALSE(mFileSystem->Close(file));
    EXPECT_EQ(ReadBytes("home/profile1.vsc"), "previous\r\n");
    EXPECT_TRUE(mCapture.Logged("the file is read-only. The previous file is kept.")) << mCapture.AllLines();
    // The refused save must not have loosened the mode on its way.
    EXPECT_EQ(fs::status("home/profile1.vsc").permissions(), fs::perms::owner_read);
    for (const auto& entry : fs::directory_iterator("home"))
        EXPECT_EQ(entry.path().filename(), "profile1.vsc") << "temporary file left behind";
}

// Exists follows the setting at the moment it is asked, with no need to open the file again, while
// IsOnDisk reports the file whatever the setting.
TEST_F(DataFileTest, DiskFilesCountOnlyWhileDiskAccessIsAllowed)
{
    WriteBytes("data/loose.txt", "loose");
    mFileSystem->SetDiskAccessAllowed(false);
    cDataFile* file = mFileSystem->Open("loose.txt");
    EXPECT_FALSE(file->Exists());
    EXPECT_TRUE(file->IsOnDisk());
    mFileSystem->SetDiskAccessAllowed(true);
    EXPECT_TRUE(file->Exists());
    mFileSystem->Close(file);
}

// ReadCount accepts a short read and returns its length; Read wants all the bytes and treats fewer
// as a failure.
TEST(RawFile, ReadsWritesSeeksAndReportsShortReads)
{
    WorkingFolder folder;
    Capture capture;
    cFile file;
    // The placeholder stands for a file that is not open, and Close brings it back.
    EXPECT_EQ(file.GetName(), cString("/*Noname*/"));
    ASSERT_TRUE(file.Open("raw.bin", platform::FileAccess::Write, platform::FileCreation::CreateAlways));
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetName(), cString("/*Noname*/"));

    ASSERT_TRUE(file.Open("raw.bin", platform::FileAccess::Read, platform::FileCreation::OpenExisting));
    EXPECT_EQ(file.Size(), 10);
    char buffer[16] = {};
    ASSERT_TRUE(file.SetPosition(7));
    // From 7, 3 of the 10 bytes are left.
    EXPECT_EQ(file.ReadCount(buffer, 16), 3);
    ASSERT_TRUE(file.SetPosition(4));
    // From 4, 6 bytes are left and 10 are wanted, so the call fails and reports it as fatal.
    EXPECT_FALSE(file.Read(buffer, 10));
    ASSERT_EQ(capture.Fatal().size(), 1u);
    EXPECT_EQ(capture.Fatal()[0], "Read failed!");
    EXPECT_TRUE(file.ReadExactly(buffer, 0));
    file.Close();

    EXPECT_FALSE(file.Open("missing.bin", platform::FileAccess::Read, platform::FileCreation::OpenExisting));
    EXPECT_TRUE(cFile::FileExists("raw.bin"));
    EXPECT_FALSE(cFile::FileExists("missing.bin"));
    fs::create_directory("folder");
    // A folder of that name does not count as a file.
    EXPECT_FALSE(cFile::FileExists("folder"));
    EXPECT_FALSE(cFile::IsReadOnly("raw.bin"));
    // Root can write to a file of this mode, so the answer has to come from the mode bits and not
    // from an attempt to write.
    chmod("raw.bin", 0444);
    EXPECT_TRUE(cFile::IsReadOnly("raw.bin"));
}

// A pattern has to cover the whole name, and "?" stands for exactly one character. So
// profile10.vsc, profile0.vsc.bak and xprofile2.vsc stay out, and profile2.vsc does because it is
// a folder.
TEST(PlatformFiles, ListsFilesMatchingAPattern)
{
    WorkingFolder folder;
    for (const char* name :
         {"profile0.vsc", "profile1.vsc", "profile10.vsc", "profile0.vsc.bak", "xprofile2.vsc"})
        WriteBytes(fs::path("save") / name, "x");
    fs::create_directories("save/profile2.vsc");
    // The lists are compared in order, so the names must come back sorted as here, which a
    // directory does not promise by itself.
    std::vector<std::string> expected = {"profile0.vsc", "profile1.vsc"};
    EXPECT_EQ(platform::ListFiles("save\\profile?.vsc"), expected);
    EXPECT_EQ(platform::ListFiles("save/profile?.vsc"), expected);
    EXPECT_EQ(platform::ListFiles("save/*.bak"), std::vector<std::string>{"profile0.vsc.bak"});
    EXPECT_TRUE(platform::ListFiles("nowhere/*").empty());

    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The star may stand for nothing, as in "ac". In "abcbc" the first "bc" is followed by more
    // text, so the match has to go back and let the star take it before the last "bc" fits.
    const Case cases[] = {
        {"level_1_01.vsc", "*.vsc", true},
        {"a.vsc.txt", "*.vsc", false},
        {"abc", "a*c", true},
        {"ac", "a*c", true},
        {"ab", "a*c", false},
        {"abcbc", "a*bc", true},
        {"", "*", true},
        {"a", "?", true},
        {"", "?", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

// Making a folder that exists succeeds, but a file in its place is a failure. Deleting reports
// whether there was something to delete, so the second call is false.
TEST(PlatformFiles, FoldersAndDeletion)
{
    WorkingFolder folder;
    EXPECT_TRUE(platform::MakeFolder("made"));
    EXPECT_TRUE(platform::MakeFolder("made"));
    EXPECT_TRUE(platform::MakeFolder("made\\inner"));
    EXPECT_TRUE(platform::FolderExists("made/inner"));
    WriteBytes("made/file", "x");
    EXPECT_FALSE(platform::MakeFolder("made/file"));
    EXPECT_TRUE(platform::DeleteFile("made/file"));
    EXPECT_FALSE(platform::DeleteFile("made/file"));
}

TEST(PlatformFiles, ReplaceFileKeepsPermissions)
{
    WorkingFolder folder;
    WriteBytes("kept.txt", "old");
    // The new content arrives in a new file, which would have default permissions of its own
    // unless the old ones are carried over.
    chmod("kept.txt", 0640);
    ASSERT_TRUE(platform::ReplaceFile("kept.txt", "new", 3));
    EXPECT_EQ(ReadBytes("kept.txt"), "new");
    struct stat st;
    ASSERT_EQ(stat("kept.txt", &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(platform::ReplaceFile("no/such/folder/file.txt", "x", 1));

    chmod("kept.txt", 0444);
    // Cleared first, so that EACCES below can come from this call alone.
    errno = 0;
    EXPECT_FALSE(platform::ReplaceFile("kept.txt", "newer", 5));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadBytes("kept.txt"), "new");
}

TEST(PlatformFiles, NonRegularFilesOpenNeverAndWithoutBlocking)
{
    WorkingFolder folder;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    fs::create_directories("folder");
    WriteBytes("plain", "x");
    // Run aside: an open that waits for a writer is released by one, so the test reports instead of
    // hanging.
    auto opening = std::async(std::launch::async,
                              [] {
                                  return platform::OpenFile("pipe", platform::FileAccess::Read,
                                                            platform::FileCreation::OpenExisting);
                              });
    // Ten seconds is far more than an open that does not wait needs, so running out of it means
    // the call hangs.
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "opening a FIFO blocks";
        ::close(::open("pipe", O_WRONLY));
    }
    const int fd = opening.get();
    EXPECT_EQ(fd, -1);
    // The descriptor is -1 here, so CloseFile has to accept the result of a failed open.
    platform::CloseFile(fd);
    // Permission to create the file makes no difference: what stands under the name is refused for
    // writing too.
    EXPECT_EQ(platform::OpenFile("pipe", platform::FileAccess::Write, platform::FileCreation::OpenAlways),
              -1);
    EXPECT_FALSE(platform::FileExists("pipe"));
    EXPECT_EQ(platform::FileSizeAt("pipe"), -1);

    // A missing path is not reported as non-regular, which lets a caller tell a name that is free
    // from one that is taken by something else.
    const struct
    {
        const char* path;
        bool notRegular;
    } cases[] = {{"pipe", true}, {"folder", true}, {"/dev/null", true}, {"plain", false}, {"missing", false}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsNotRegularFile(c.path), c.notRegular) << c.path;

    // A regular file still reads after the check, blocking as usual.
    const int plain =
        platform::OpenFile("plain", platform::FileAccess::Read, platform::FileCreation::OpenExisting);
    ASSERT_GE(plain, 0);
    // O_NONBLOCK is what keeps an open of a FIFO from waiting for the other end. It must be off
    // again on a descriptor handed to a caller.
    EXPECT_EQ(fcntl(plain, F_GETFL) & O_NONBLOCK, 0);
    char byte = 0;
    EXPECT_EQ(platform::ReadFile(plain, &byte, 1), 1);
    platform::CloseFile(plain);
}

namespace
{
// CheckFile of the path as an ordinary user: the tests run as root, whom no file mode keeps out, so
// then the check runs in a child process that has dropped to the unprivileged user.
std::pair<platform::FileCheck, int> CheckAsOrdinaryUser(const char* path)
{
    // An ordinary user is already bound by the file modes, so the check runs in place. The error
    // is kept for Unreadable alone, because errno says nothing useful after the other results.
    if (geteuid() != 0)
    {
        errno = 0;
        const platform::FileCheck check = platform::CheckFile(path);
        return {check, check == platform::FileCheck::Unreadable ? errno : 0};
    }
    // Carries the child's two numbers, the check and its errno, back to the parent.
    int pipeFds[2];
    // An error of -1 matches no expected value, so a broken setup fails the test instead of
    // passing as Readable.
    if (pipe(pipeFds) != 0)
        return {platform::FileCheck::Readable, -1};
    const pid_t child = fork();
    if (child == 0)
    {
        // Stays at -1 if the child cannot drop its rights, which again fits no expected result.
        int answer[2] = {-1, -1};
        // The order matters: groups and group id go first, because after setuid the process has no
        // right to change them.
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
        {
            errno = 0;
            answer[0] = int(platform::CheckFile(path));
            answer[1] = answer[0] == int(platform::FileCheck::Unreadable) ? errno : 0;
        }
        // _exit leaves without running destructors or exit handlers, so the child does not clean
        // up folders or finish the test run that belong to the parent.
        _exit(write(pipeFds[1], answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    // While the parent held this end open, a child that died without answering would leave the
    // read below waiting for good.
    close(pipeFds[1]);
    int answer[2] = {-1, -1};
    const bool got = read(pipeFds[0], answer, sizeof answer) == sizeof answer;
    close(pipeFds[0]);
    // Collects the child, so that no zombie process is left after the call.
    waitpid(child, nullptr, 0);
    return got ? std::pair{platform::FileCheck(answer[0]), answer[1]}
               : std::pair{platform::FileCheck::Readable, -1};
}
} // namespace

// Only "no such file" is missing. A file that is there but does not open for reading (a mode that
// lets the user write it only, a folder the user may not enter) is unreadable, with the reason.
TEST(PlatformFiles, OnlyNoSuchFileIsMissing)
{
    WorkingFolder folder;
    // Looking up even a relative name needs search permission on the working folder. Without it
    // the unprivileged user would reach none of the files below.
    chmod(folder.Path().c_str(), 0755);
    WriteBytes("plain.vsc", "x");
    chmod("plain.vsc", 0644);
    WriteBytes("sealed.vsc", "x");
    // Mode 0200 gives the owner writing and nobody reading, so a check that merely looked for the
    // name would wrongly call the file readable.
    chmod("sealed.vsc", 0200);
    fs::create_directories("locked");
    WriteBytes("locked/inside.vsc", "x");
    // The unprivileged user cannot look up names in a folder of root's with this mode. The EACCES
    // for inside.vsc thus comes from the folder and not from the file.
    chmod("locked", 0700);
    fs::create_directories("folder");
    chmod("folder", 0755);
    using platform::FileCheck;
    // In "plain.vsc/below" a file stands where a folder is needed. No such file can exist, so it
    // counts as missing rather than unreadable.
    const struct
    {
        const char* path;
        FileCheck check;
        int error;
    } cases[] = {
        {"plain.vsc", FileCheck::Readable, 0},         {"missing.vsc", FileCheck::Missing, 0},
        {"plain.vsc/below", FileCheck::Missing, 0},    {"folder", FileCheck::NotRegular, 0},
        {"sealed.vsc", FileCheck::Unreadable, EACCES}, {"locked/inside.vsc", FileCheck::Unreadable, EACCES},
    };
    for (const auto& c : cases)
    {
        const auto [check, error] = CheckAsOrdinaryUser(c.path);
        EXPECT_EQ(int(check), int(c.check)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

// The temporary file is new, never a link planted under a name that a save would use, and unique.
TEST(PlatformFiles, ReplaceFileNeverWritesThroughAPlantedLink)
{
    WorkingFolder folder;
    fs::create_directories("user");
    fs::create_directories("elsewhere");
    WriteBytes("user/config.vsc", "old");
    // The link points at a file that does not exist yet. A save that opened this name for writing
    // would create it, which makes the fault visible below.
    fs::create_symlink(fs::absolute("elsewhere/victim"), "user/config.vsc.tmp");
    ASSERT_TRUE(platform::ReplaceFile("user/config.vsc", "new", 3));
    EXPECT_FALSE(fs::exists("elsewhere/victim"));
    EXPECT_FALSE(fs::is_symlink("user/config.vsc"));
    EXPECT_EQ(ReadBytes("user/config.vsc"), "new");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("user"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Two names are left: the saved file and the planted link, which the save neither used nor
    // removed. A leftover temporary would be a third.
    EXPECT_EQ(names, (std::vector<std::string>{"config.vsc", "config.vsc.tmp"}));
}

TEST(PlatformFiles, StaleTemporariesAreRemovedAndNothingElse)
{
    WorkingFolder folder;
    fs::create_directories("user/save/deeper/deepest");
    WriteBytes("outside", "kept");
    // Names that must go: a game file followed by .tmp, or .tmp- and twelve hexadecimal digits.
    // They lie in the folder itself and one level down.
    const char* const stale[] = {"user/profile0.vsc.tmp-0123456789ab", "user/config.vsc.tmp",
                                 "user/save/level.vsc.tmp-abcdef012345", "user/linked.vsc.tmp-000000000000"};
    // Near misses that must stay: a z among the twelve digits, a suffix of four, a .tmp without
    // the .vsc before it, and a matching name three folders down, beyond the depth of 2 passed
    // below.
    const char* const kept[] = {
        "user/profile0.vsc",   "user/profile0.vsc.bad", "user/notes.tmp-0123456789az",
        "user/short.tmp-0123", "user/notes.tmp",        "user/save/deeper/deepest/far.vsc.tmp"};
    // The linked name is skipped here because it is made as a symbolic link further down.
    for (const char* name : stale)
        if (std::string(name).find("linked") == std::string::npos)
            WriteBytes(name, "partial");
    fs::create_symlink(fs::absolute("outside"), "user/linked.vsc.tmp-000000000000");
    for (const char* name : kept)
        WriteBytes(name, "kept");
    EXPECT_EQ(platform::RemoveStaleTemporaries("user", 2), 4);
    // symlink_status looks at the link itself. A plain exists would follow it and answer for the
    // target.
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;
    // Removing the link must leave the file it points to untouched.
    EXPECT_EQ(ReadBytes("outside"), "kept");
    // A folder that is not there gives a count of 0.
    EXPECT_EQ(platform::RemoveStaleTemporaries("missing", 2), 0);
}

// The folder's lock tells a copy whether any other holds it, whichever process that is; a holder
// killed outright holds it no more, and its file stays for the next holder.
TEST(PlatformFiles, AFolderLockIsHeldAloneOnlyWhenNoOtherCopyHoldsIt)
{
    using Hold = platform::FolderLock::Hold;
    WorkingFolder folder;
    {
        // The inner scope ends the life of both locks, so the file is free again before the child
        // process takes it.
        platform::FolderLock first;
        EXPECT_EQ(first.Take("running.lock"), Hold::Alone);
        // Gives up the sole hold but keeps a shared one, which is what lets a second copy in.
        first.Share();
        // Both objects live in one process. The lock must therefore belong to the opened file:
        // classic fcntl locks belong to the process and would not see each other here.
        platform::FolderLock second;
        EXPECT_EQ(second.Take("running.lock"), Hold::Shared);
        EXPECT_EQ(first.Take("running.lock"), Hold::Shared) << "held already";
    }
    EXPECT_TRUE(fs::exists("running.lock"));

    // Another process holds it shared, as a running copy does, until it is killed.
    int ready[2];
    // The child reports through this pipe once it holds the lock; without it the parent could try
    // first and find the file free.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0)
    {
        platform::FolderLock lock;
        const bool held = lock.Take("running.lock") == Hold::Alone;
        lock.Share();
        const char answer = held && lock.IsHeld() ? 'y' : 'n';
        // After the report the child sleeps with the lock in scope until it is killed.
        if (write(ready[1], &answer, 1) == 1)
            pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    {
        platform::FolderLock beside;
        EXPECT_EQ(beside.Take("running.lock"), Hold::Shared);
    }
    // SIGKILL lets the child run no cleanup, so just the system's own release of the lock can free
    // the file.
    kill(holder, SIGKILL);
    // Waiting makes sure the process is gone, and its descriptors closed with it, before the lock
    // is tried again.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    platform::FolderLock after;
    EXPECT_EQ(after.Take("running.lock"), Hold::Alone);

    // A lock held alone is waited for while its holder removes what it may.
    platform::FolderLock waiting;
    // Another thread turns the sole hold into a shared one after 200 milliseconds. Take on this
    // thread has to wait until then and come back as Shared, not fail at once.
    auto shared = std::async(std::launch::async,
                             [&after]
                             {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                 after.Share();
                             });
    EXPECT_EQ(waiting.Take("running.lock"), Hold::Shared);
    shared.wait();

    platform::FolderLock nowhere;
    // The lock file is made when absent, but not its folder: the result is None, with the reason
    // in errno.
    EXPECT_EQ(nowhere.Take("missing/running.lock"), Hold::None);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(nowhere.IsHeld());
}

// The choice is both returned and made the current folder of the process, so each call is checked
// for the two.
TEST(PlatformFiles, TheWorkingFolderHoldsThePakOrTheData)
{
    WorkingFolder folder;
    fs::path exeFolder = fs::canonical("/proc/self/exe").parent_path();

    // Neither the pak nor a data folder: the program's own folder.
    EXPECT_EQ(platform::ChooseWorkingFolder("tidewyn_pc.vpx"), exeFolder.string());
    EXPECT_EQ(fs::current_path(), exeFolder);

    for (const char* what : {"pak", "data"})
    {
        // The call before this loop moved the process to the program's folder, so the test goes
        // back to its own before it makes files there.
        fs::current_path(folder.Path());
        if (std::string(what) == "pak")
            WriteBytes("tidewyn_pc.vpx", "x");
        else
        {
            // With the pak gone, the data folder alone has to be enough for the choice.
            fs::remove("tidewyn_pc.vpx");
            fs::create_directory("data");
        }
        EXPECT_EQ(platform::ChooseWorkingFolder("tidewyn_pc.vpx"), folder.Path().string()) << what;
        EXPECT_EQ(fs::current_path(), folder.Path());
    }
}
