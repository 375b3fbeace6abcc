// cDataFile.cpp -- a file held whole in memory: loading, reading and writing at a position, flushing
#include "kernel/cDataFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/FatalError.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace
{
constexpr int64_t kMaxSize = 0x7fffffff;

bool EndsWith(const cString& text, const char* tail)
{
    size_t n = std::strlen(tail);
    std::string_view v = text.View();
    return v.size() >= n && v.compare(v.size() - n, n, tail) == 0;
}

void LogFileError(const cString& text)
{
    Log(4, text, "FileSystem", "FILESYSTEM");
}
} // namespace

cDataFile::cDataFile() : mName("<NULL>") {}

cDataFile::~cDataFile()
{
    std::free(mData);
}

void cDataFile::Load(const cString& name, const cString& folder)
{
    // 1. A fresh start.
    FreeData();
    mName = name;
    mFolder = folder;
    mDirty = false;
    mUnreadable = false;
    mPosition = 0;

    // 2. The pak serves names of the data folder that its directory holds.
    const cFileSystem::cPakFileEntry* entry =
        gFileSystem && folder.IsEqualText("data") ? gFileSystem->FindPakEntry(name) : nullptr;
    if (entry)
    {
        mFound = true;
        mInPak = true;
        mWritable = false;
        mOnDisk = false;
        // 4. Only while the archive itself still opens.
        LoadFromPak(entry->GetOffset(), entry->GetSize());
        return;
    }

    // 3. Otherwise the disk.
    cString path = GetFullPath();
    mInPak = false;
    const platform::FileCheck check = platform::CheckFile(path.CStr());
    if (check != platform::FileCheck::Readable)
    {
        mOnDisk = false;
        mLoaded = false;
        // Only a missing file is one to make. A folder, FIFO or device under the name, or a file that
        // is there but does not open, is neither read nor replaced.
        mWritable = check == platform::FileCheck::Missing;
        if (check == platform::FileCheck::NotRegular)
            LogFileError("'" + GetSystemPath() + "' is not a regular file. It is not used.");
        else if (check == platform::FileCheck::Unreadable)
        {
            mUnreadable = true;
            LogReadFailure(std::strerror(errno));
        }
        return;
    }
    mFound = true;
    mOnDisk = true;
    mWritable = !platform::IsReadOnly(path.CStr());
    // 5. Read it whole.
    LoadFromDisk(path);
}

bool cDataFile::LoadFromPak(int32_t offset, int32_t size)
{
    cFile pak;
    if (!pak.Open(cFileSystem::kPakName, platform::FileAccess::Read, platform::FileCreation::OpenExisting))
    {
        mInPak = false;
        mFound = false;
        return false;
    }
    mData = static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
    mSize = size;
    if (!pak.SetPosition(int64_t(cFileSystem::kDirectorySize) + offset) || !pak.Read(mData, size))
    {
        LogFileError("Cannot read '" + mName + "' from the pak archive. The file is not loaded.");
        ForgetFile();
        return false;
    }
    mLoaded = true;
    return true;
}

bool cDataFile::LoadFromDisk(const cString& path)
{
    cFile file;
    if (!file.Open(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting))
    {
        const cString reason = std::strerror(errno);
        LogFileError("Cannot open '" + GetSystemPath() + "': " + reason + ". The file is not loaded.");
        ForgetFile();
        return false;
    }
    int64_t length = file.Size();
    int64_t size = length;
    // Of a pak only the directory region is read.
    if (EndsWith(mName, ".vpx"))
    {
        if (length < cFileSystem::kDirectorySize)
        {
            LogFileError("Pak archive '" + GetSystemPath() + "' is shorter (" +
                         cString::FromInt(int32_t(length)) +
                         " bytes) than its directory of 100000 bytes. It is not used.");
            ForgetFile();
            return false;
        }
        size = cFileSystem::kDirectorySize;
    }
    if (size < 0 || size > kMaxSize)
    {
        LogFileError("File '" + GetSystemPath() + "' is too large to load.");
        ForgetFile();
        return false;
    }
    mData = static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
    mSize = int32_t(size);
    if (!file.Read(mData, mSize))
    {
        LogFileError("Cannot read '" + GetSystemPath() + "'. The file is not loaded.");
        ForgetFile();
        return false;
    }
    mLoaded = true;
    return true;
}

// A failed read must not pass for a loaded file: nothing of it is kept. The file is still there, so
// the record takes no writes: a caller that takes it for missing must not save over what it could
// not read (a profile after a passing disk error).
void cDataFile::ForgetFile()
{
    FreeData();
    mUnreadable = true;
    mWritable = false;
    mFound = false;
    mOnDisk = false;
    mInPak = false;
    mPosition = 0;
}

bool cDataFile::Exists() const
{
    bool diskAllowed = !gFileSystem || gFileSystem->IsDiskAccessAllowed();
    return (mOnDisk && diskAllowed) || mInPak;
}

bool cDataFile::Read(int32_t n, void* destination, int32_t* count)
{
    if (!mLoaded)
    {
        if (count)
            *count = 0;
        return false;
    }
    int32_t copied = 0;
    if (n > 0 && mPosition < mSize)
    {
        copied = n < mSize - mPosition ? n : mSize - mPosition;
        std::memcpy(destination, mData + mPosition, size_t(copied));
        mPosition += copied;
    }
    if (count)
        *count = copied;
    return true;
}

bool cDataFile::ReadFromStart(void* destination, int32_t n)
{
    if (!mLoaded)
        return false;
    if (n < 0)
        n = 0;
    int32_t copied = n < mSize ? n : mSize;
    if (copied > 0)
        std::memcpy(destination, mData, size_t(copied));
    mPosition = n;
    return true;
}

cString cDataFile::ReadLine()
{
    if (!mLoaded || mPosition >= mSize)
        return cString();
    const uint8_t* start = mData + mPosition;
    const uint8_t* end = mData + mSize;
    int32_t length = int32_t(end - start);
    int32_t consumed = length;
    for (const uint8_t* p = start; p < end;)
    {
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        if (lf > start && lf[-1] == '\r')
        {
            length = int32_t(lf - 1 - start);
            consumed = int32_t(lf + 1 - start);
            break;
        }
        p = lf + 1; // a lone LF stays in the line
    }
    mPosition += consumed;
    return cString(reinterpret_cast<const char*>(start), length);
}

bool cDataFile::Write(int32_t n, const void* bytes)
{
    if (!mWritable || n <= 0)
    {
        if (!mWritable && mOnDisk && !mRefusalLogged)
        {
            mRefusalLogged = true;
            LogFileError("Cannot write '" + GetSystemPath() +
                         "': the file is read-only. It is kept as it is.");
        }
        return false;
    }
    if (!mLoaded)
    {
        std::free(mData);
        mData = static_cast<uint8_t*>(std::malloc(size_t(n)));
        std::memcpy(mData, bytes, size_t(n));
        mSize = n;
        mPosition = n;
    }
    else
    {
        int64_t end = int64_t(mPosition) + n;
        if (end > kMaxSize)
        {
            LogFileError("Cannot write to '" + GetSystemPath() + "': the file would pass 2 GiB.");
            return false;
        }
        if (end > mSize)
        {
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(mData, size_t(end)));
            if (!grown)
                std::abort();
            std::memset(grown + mSize, 0, size_t(end - mSize));
            mData = grown;
            mSize = int32_t(end);
        }
        std::memcpy(mData + mPosition, bytes, size_t(n));
        mPosition = int32_t(end);
    }
    mLoaded = true;
    mDirty = true;
    return true;
}

bool cDataFile::WriteLine(const cString& text)
{
    cString line = text + "\r\n";
    return Write(line.StoredLength(), line.CStr());
}

cString cDataFile::GetFullPath() const
{
    if (mFolder.IsEmpty())
        return mName;
    return mFolder + "/" + mName;
}

cString cDataFile::GetSystemPath() const
{
    return cString(platform::ToForwardSlashes(GetFullPath().View()).c_str());
}

// Once per file: every record of it (a profile is opened at each save) finds the same failure.
void cDataFile::LogReadFailure(const cString& reason) const
{
    if (!gFileSystem || gFileSystem->IsFirstReadFailure(GetFullPath()))
        LogFileError("Cannot read '" + GetSystemPath() + "': " + reason +
                     ". It is not used, and it is left as it is.");
}

bool cDataFile::Flush()
{
    if (!mDirty)
        return true;
    cString path = GetFullPath();
    // A quit request ends a long save as it ends a long read: the old file stays, nothing is torn.
    if (!platform::ReplaceFile(path.CStr(), mData, size_t(mSize), cInterpreter::IsStopRequested))
    {
        const int error = errno; // before anything else can change it
        const cString shown = GetSystemPath();
        if (error == ECANCELED)
        {
            LogFileError("Saving of '" + shown +
                         "' abandoned: the program is asked to quit. The previous file is kept.");
            return false;
        }
        const cString reason = std::strerror(error);
        // The box names the file and the system's reason after its fixed text, once per file.
        if (!gFileSystem || gFileSystem->IsFirstWriteFailure(path))
            ShowFatalError("WriteFile failed! '" + shown + "': " + reason + ".");
        if (platform::IsReadOnly(path.CStr()))
            LogFileError("Cannot write '" + shown + "': the file is read-only. The previous file is kept.");
        else
            LogFileError("Cannot write '" + shown + "': " + reason + ". The previous file is kept.");
        return false;
    }
    mDirty = false;
    return true;
}

void cDataFile::FreeData()
{
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    mLoaded = false;
}

bool cDataFile::SetPosition(int32_t position)
{
    if (position < 0)
    {
        LogFileError("Position " + cString::FromInt(position) + " refused for '" + GetSystemPath() + "'.");
        return false;
    }
    mPosition = position;
    return true;
}
