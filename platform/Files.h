// Files.h -- files and folders over POSIX: open, read, write, list, delete, atomic replace
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every path may use "\" as well as "/" between its parts (the game's names are written with "\");
// both mean the folder separator here (platform::ToForwardSlashes). Relative paths are taken from
// the working folder. The user's folder root is platform::UserDataFolder (Paths.h).
namespace platform
{
enum class FileAccess
{
    Read,
    Write,
    ReadWrite
};

enum class FileCreation
{
    OpenExisting, // fails when the file is missing
    CreateAlways, // creates or truncates
    OpenAlways,   // opens, or creates when missing
    CreateNew     // fails when the file exists
};

// A descriptor of an open regular file, or -1. Folders and other non-regular files do not open.
int OpenFile(const char* path, FileAccess access, FileCreation creation);
void CloseFile(int fd);
// Bytes read (short only at the end of the file), or -1 on an error.
int64_t ReadFile(int fd, void* destination, int64_t n);
// Bytes written, or -1 on an error.
int64_t WriteFile(int fd, const void* source, int64_t n);
// Moves to the byte offset from the start; false on an error.
bool SeekFile(int fd, int64_t offset);
// Size in bytes, or -1.
int64_t FileSize(int fd);

// A regular file that opens for reading.
bool FileExists(const char* path);
// What is at a path for a reader. Only "no such file" (ENOENT, or ENOTDIR for a part of the path that
// is no folder) is Missing: any other failure to open an existing file for reading (EACCES, EIO,
// EMFILE ...) is Unreadable, with errno set to the system's reason.
enum class FileCheck
{
    Readable,
    Missing,
    NotRegular, // a folder, a FIFO, a device, a socket
    Unreadable
};
FileCheck CheckFile(const char* path);
// Something is at path that is not a regular file: a folder, a FIFO, a device, a socket.
bool IsNotRegularFile(const char* path);
// The file carries no write permission at all (the read-only attribute; root is no exception).
bool IsReadOnly(const char* path);
// Size of the file at path, or -1 when it is missing or not a regular file.
int64_t FileSizeAt(const char* path);
// When the file at path was last written, in nanoseconds of the system clock; -1 when it is missing
// or not a regular file.
int64_t FileTimeAt(const char* path);
// Creates one folder; true when it was made or already is a folder.
bool MakeFolder(const char* path);
bool FolderExists(const char* path);
bool DeleteFile(const char* path);
// Renames a file, replacing a file at the new name, and makes the rename durable; false with errno.
bool RenameFile(const char* from, const char* to);

// The names of the regular files in a folder matching the last part of the pattern, where "*" is
// any run of bytes and "?" exactly one ("save\profile?.vsc"); in name order. Empty when the folder
// cannot be read.
std::vector<std::string> ListFiles(const char* pattern);
// The "*" and "?" match of one name.
bool MatchesPattern(const char* name, const char* pattern);

// Replaces the file at path with the bytes so that it holds either its old or its new content,
// whatever happens: the bytes go to a temporary file beside it, are flushed to the disk and the
// temporary file is renamed over the old one. The temporary file is made new and exclusively, never
// through a link, under a unique name "<file>.tmp-" and 12 hexadecimal digits. On failure the old
// file is untouched and the temporary file removed; errno tells why. A file without any write
// permission is refused (errno EACCES). With stop given, a content of more than 4 MiB asks it
// between its pieces of 4 MiB and is given up when it says true (errno ECANCELED), so that a quit
// request need not wait for a long save. Returns true when the new content is in place.
bool ReplaceFile(const char* path, const void* data, size_t size, bool (*stop)() = nullptr);
// Writes the bytes to a new file named prefix and 12 hexadecimal digits, made exclusively like a
// temporary file of ReplaceFile and flushed to the disk; sets path to its name. On failure nothing is
// left and errno tells why.
bool WriteNewFile(const char* prefix, const void* data, size_t size, std::string& path);
// A name ReplaceFile gives its temporary files (or the fixed "<file>.tmp" older versions gave the
// game's ".vsc" files).
bool IsTemporaryName(const char* name);
// Removes the temporary files a killed save left in the folder and, depth levels down, in its
// folders (links under such names are removed, never followed). Called at start only while the
// folder's lock is held alone (FolderLock), when every one of them is stale. Returns how many were
// removed.
int RemoveStaleTemporaries(const char* folder, int depth);

// A lock file in a folder that every running copy of the program holds for its life, so that one
// copy can tell whether another may be writing there. Held with flock: the system ends the hold of a
// copy that dies, however it dies, and an NFS client passes it to the server, so that copies on two
// machines sharing the folder see each other's holds. The file itself is never removed (a copy that
// locks a new file under the name would not see a hold on the old one).
class FolderLock
{
  public:
    enum class Hold
    {
        Alone,  // no other copy holds the lock
        Shared, // held beside other copies
        None,   // not held: the file does not open or the system does not lock it (errno tells why)
    };

    FolderLock() = default;
    // Ends the hold.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Opens (or makes) the lock file at path and holds it alone when no other copy holds it, else
    // shared beside the others; a copy that holds it alone for a moment is waited for, up to a few
    // seconds. A lock already held becomes shared.
    Hold Take(const char* path);
    // A hold alone becomes shared, so that later copies start beside this one.
    void Share();
    bool IsHeld() const { return mFd >= 0; }

  private:
    int mFd = -1;
};

// The folder of the running program.
std::string ExecutableFolder();
// Picks the working folder at start-up: the current folder when it holds the pak (pakName) or a
// "data" folder, else the program's folder, which becomes current. Returns the folder chosen.
std::string ChooseWorkingFolder(const char* pakName);

// Tests make disk operations fail: with a hook set, every write of ReplaceFile, WriteNewFile, OpenFile
// for writing and WriteFile, every RenameFile (asked with the new name) and DeleteFile (failWrite),
// every ReadFile (failRead), or every OpenFile for reading (failOpen), first asks it with the file's
// path and fails when it returns true (with the errno the hook set, else EIO). null restores the
// real operation.
struct FileHooks
{
    bool (*failWrite)(const char* path) = nullptr;
    bool (*failRead)(const char* path) = nullptr;
    bool (*failOpen)(const char* path) = nullptr;
};
void SetFileHooks(const FileHooks& hooks);
} // namespace platform
