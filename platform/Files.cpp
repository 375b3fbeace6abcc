// Files.cpp -- files and folders over POSIX
#include "platform/Files.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform
{
namespace
{
FileHooks gHooks;

// The game's names in POSIX form.
std::string NativePath(const char* path)
{
    return ToForwardSlashes(path ? path : "");
}

// A failing hook may set errno to the reason it plays; EIO otherwise.
bool HookFails(bool (*hook)(const char*), const char* path)
{
    if (!hook)
        return false;
    errno = 0;
    if (!hook(path))
        return false;
    if (errno == 0)
        errno = EIO;
    return true;
}

bool WriteFails(const char* path)
{
    return HookFails(gHooks.failWrite, path);
}

// The path an open descriptor names, for the test hooks.
std::string PathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

bool IsRegular(const char* path, struct stat* st)
{
    return ::stat(path, st) == 0 && S_ISREG(st->st_mode);
}

bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0)
    {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// A long content is written in pieces of this size, asking between them whether to give up.
constexpr size_t kStopCheckedPiece = size_t(4) << 20;

bool WritePieces(int fd, const char* data, size_t n, bool (*stop)())
{
    for (size_t done = 0; done < n;)
    {
        if (done > 0 && stop && stop())
        {
            errno = ECANCELED;
            return false;
        }
        const size_t piece = n - done < kStopCheckedPiece ? n - done : kStopCheckedPiece;
        if (!WriteAll(fd, data + done, piece))
            return false;
        done += piece;
    }
    return true;
}

// The mark and the count of hexadecimal digits that end the name of a temporary file of ReplaceFile.
const char* const kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryDigits = 12;

// Creates a new file named prefix and 12 hexadecimal digits: exclusively (never an existing file,
// never through a link planted under its name) and under a name no other save uses. Returns its
// descriptor and sets its path, or -1.
int CreateUniqueFile(const std::string& prefix, std::string& path)
{
    static uint64_t counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        uint64_t mix = (uint64_t(::getpid()) << 40) ^ (uint64_t(now.tv_nsec) << 8) ^ uint64_t(now.tv_sec) ^
                       (++counter * 0x9E3779B97F4A7C15ull);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%012llx",
                      static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFull));
        path = prefix + suffix;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void RemoveKeepingErrno(const std::string& path)
{
    const int saved = errno;
    ::unlink(path.c_str());
    errno = saved;
}

// Writes the bytes to a file just made, flushes them to the disk and closes it; on failure the file
// is removed (errno tells why). With stop given, a long content may be given up between its pieces.
bool FillNewFile(int fd, const std::string& path, const void* data, size_t size, bool (*stop)() = nullptr)
{
    bool ok = WritePieces(fd, static_cast<const char*>(data), size, stop) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        RemoveKeepingErrno(path);
    return ok;
}

// Makes the rename itself durable; a folder that cannot be synced still holds the new file.
void SyncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

int OpenFile(const char* path, FileAccess access, FileCreation creation)
{
    std::string p = NativePath(path);
    int flags = O_CLOEXEC;
    flags |= access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    switch (creation)
    {
    case FileCreation::OpenExisting:
        break;
    case FileCreation::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileCreation::OpenAlways:
        flags |= O_CREAT;
        break;
    case FileCreation::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    }
    if (access != FileAccess::Read && WriteFails(p.c_str()))
        return -1;
    if (access == FileAccess::Read && HookFails(gHooks.failOpen, p.c_str()))
        return -1;
    // A FIFO or a device named like a game file is never opened (opening one may wait for a writer
    // that never comes); the open itself does not block either, for one that appears in between,
    // and the type is checked again on the descriptor before blocking is restored.
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    {
        errno = EISDIR;
        return -1;
    }
    int fd = ::open(p.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void CloseFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int64_t ReadFile(int fd, void* destination, int64_t n)
{
    if (gHooks.failRead && gHooks.failRead(PathOfDescriptor(fd).c_str()))
        return -1;
    char* out = static_cast<char*>(destination);
    int64_t done = 0;
    while (done < n)
    {
        ssize_t r = ::read(fd, out + done, size_t(n - done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

int64_t WriteFile(int fd, const void* source, int64_t n)
{
    if (n <= 0)
        return 0;
    if (gHooks.failWrite && WriteFails(PathOfDescriptor(fd).c_str()))
        return -1;
    const char* in = static_cast<const char*>(source);
    int64_t done = 0;
    while (done < n)
    {
        ssize_t w = ::write(fd, in + done, size_t(n - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return done > 0 ? done : -1;
        done += w;
    }
    return done;
}

bool SeekFile(int fd, int64_t offset)
{
    return offset >= 0 && ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

int64_t FileSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

bool FileExists(const char* path)
{
    int fd = OpenFile(path, FileAccess::Read, FileCreation::OpenExisting);
    CloseFile(fd);
    return fd >= 0;
}

FileCheck CheckFile(const char* path)
{
    const int fd = OpenFile(path, FileAccess::Read, FileCreation::OpenExisting);
    if (fd >= 0)
    {
        CloseFile(fd);
        return FileCheck::Readable;
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return FileCheck::Missing;
    if (IsNotRegularFile(path))
        return FileCheck::NotRegular;
    errno = error;
    return FileCheck::Unreadable;
}

bool IsNotRegularFile(const char* path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsReadOnly(const char* path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

int64_t FileSizeAt(const char* path)
{
    struct stat st;
    return IsRegular(NativePath(path).c_str(), &st) ? int64_t(st.st_size) : -1;
}

int64_t FileTimeAt(const char* path)
{
    struct stat st;
    if (!IsRegular(NativePath(path).c_str(), &st))
        return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
}

bool MakeFolder(const char* path)
{
    std::string p = NativePath(path);
    if (::mkdir(p.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && FolderExists(p.c_str());
}

bool FolderExists(const char* path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const char* path)
{
    const std::string p = NativePath(path);
    return !WriteFails(p.c_str()) && ::unlink(p.c_str()) == 0;
}

bool RenameFile(const char* from, const char* to)
{
    const std::string target = NativePath(to);
    if (WriteFails(target.c_str()) || ::rename(NativePath(from).c_str(), target.c_str()) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}

bool MatchesPattern(const char* name, const char* pattern)
{
    // Greedy match with one point to return to after the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*pattern == '?' || *pattern == *name)
        {
            ++name;
            ++pattern;
        }
        else if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (star)
        {
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::vector<std::string> ListFiles(const char* pattern)
{
    std::string p = NativePath(pattern);
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    std::string part = slash == std::string::npos ? p : p.substr(slash + 1);
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = ::readdir(dir))
    {
        if (!MatchesPattern(e->d_name, part.c_str()))
            continue;
        struct stat st;
        if (IsRegular((folder + "/" + e->d_name).c_str(), &st))
            names.push_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReplaceFile(const char* path, const void* data, size_t size, bool (*stop)())
{
    std::string target = NativePath(path);
    if (WriteFails(target.c_str()))
        return false;
    // A rename ignores the old file's mode: a file the player made read-only is refused here.
    if (IsReadOnly(path))
    {
        errno = EACCES;
        return false;
    }
    std::string temp;
    int fd = CreateUniqueFile(target + kTemporaryMark, temp);
    if (fd < 0)
        return false;
    struct stat old;
    if (IsRegular(target.c_str(), &old))
        ::fchmod(fd, old.st_mode & 07777); // the new content keeps the old file's permissions
    if (!FillNewFile(fd, temp, data, size, stop))
        return false;
    if (::rename(temp.c_str(), target.c_str()) != 0)
    {
        RemoveKeepingErrno(temp);
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool WriteNewFile(const char* prefix, const void* data, size_t size, std::string& path)
{
    const std::string start = NativePath(prefix);
    if (WriteFails(start.c_str()))
        return false;
    int fd = CreateUniqueFile(start, path);
    if (fd < 0 || !FillNewFile(fd, path, data, size))
        return false;
    SyncFolderOf(path);
    return true;
}

bool IsTemporaryName(const char* name)
{
    // "<file>.tmp" is the fixed name older versions used; every file the game saves is a ".vsc" file
    // or a kept copy of one, so a ".tmp" file without ".vsc" in its name is none of ours.
    const size_t n = std::strlen(name);
    const size_t suffix = std::strlen(kTemporaryMark) + kTemporaryDigits;
    if (n > 4 && std::strcmp(name + n - 4, ".tmp") == 0)
        return std::string_view(name, n - 4).find(".vsc") != std::string_view::npos;
    if (n <= suffix)
        return false;
    const char* mark = name + n - suffix;
    if (std::strncmp(mark, kTemporaryMark, std::strlen(kTemporaryMark)) != 0)
        return false;
    for (const char* c = mark + std::strlen(kTemporaryMark); *c; ++c)
    {
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

int RemoveStaleTemporaries(const char* folder, int depth)
{
    std::string root = NativePath(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    std::vector<std::string> folders;
    while (dirent* e = ::readdir(dir))
    {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const std::string path = root + "/" + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            folders.push_back(path);
        // A link planted under such a name goes too: the link, never what it points to.
        else if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && IsTemporaryName(e->d_name) &&
                 ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    if (depth > 0)
    {
        for (const std::string& sub : folders)
            removed += RemoveStaleTemporaries(sub.c_str(), depth - 1);
    }
    return removed;
}

namespace
{
// A copy holds the folder's lock alone only while it removes stale temporaries at its start: a wait
// of this many pauses of 50 ms for it is ample.
constexpr int kLockAttempts = 100;

// Tries the flock operation without blocking, up to attempts times; false with errno.
bool LockWithin(int fd, int operation, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
        {
            const struct timespec pause = {0, 50000000};
            ::nanosleep(&pause, nullptr);
        }
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    errno = EWOULDBLOCK;
    return false;
}
} // namespace

FolderLock::~FolderLock()
{
    if (mFd >= 0)
        ::close(mFd);
}

FolderLock::Hold FolderLock::Take(const char* path)
{
    if (mFd >= 0)
    {
        Share();
        return mFd >= 0 ? Hold::Shared : Hold::None;
    }
    // Open for writing too: over NFS a hold alone is a write lock, which asks for it.
    mFd = ::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (mFd < 0)
        return Hold::None;
    if (LockWithin(mFd, LOCK_EX, 1))
        return Hold::Alone;
    if (errno == EWOULDBLOCK && LockWithin(mFd, LOCK_SH, kLockAttempts))
        return Hold::Shared;
    const int error = errno;
    ::close(mFd);
    mFd = -1;
    errno = error;
    return Hold::None;
}

void FolderLock::Share()
{
    // A conversion need not be atomic: should another copy take the lock alone in between, this
    // one waits until it shares it again.
    if (mFd >= 0 && !LockWithin(mFd, LOCK_SH, kLockAttempts))
    {
        ::close(mFd);
        mFd = -1;
    }
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string exe(buffer, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ChooseWorkingFolder(const char* pakName)
{
    if (FileExists(pakName) || FolderExists("data"))
    {
        char cwd[PATH_MAX];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
    }
    std::string folder = ExecutableFolder();
    if (::chdir(folder.c_str()) != 0)
        return ".";
    return folder;
}

void SetFileHooks(const FileHooks& hooks)
{
    gHooks = hooks;
}
} // namespace platform
