// cFile.cpp -- a raw disk file over the platform layer
#include "kernel/cFile.h"

#include <string>

#include "kernel/FatalError.h"

namespace
{
// Wraps one platform file handle and turns the platform's return codes into bool results, counts
// and error boxes. A handle below zero means closed, and it is kept together with a name that
// falls back to this placeholder. Open has to succeed before reading, writing or seeking, while
// the static functions work on a path alone and touch no object state.
const char* const kNoName = "/*Noname*/";
} // namespace

cFile::cFile() : mName(kNoName) {}

cFile::~cFile()
{
    Close();
}

bool cFile::Open(const cString& name, platform::FileAccess access, platform::FileCreation creation)
{
    // An earlier file is closed first, so a failed open leaves the object closed under the
    // placeholder name.
    Close();
    mHandle = platform::OpenFile(name.CStr(), access, creation);
    if (mHandle < 0)
        return false;
    mName = name;
    return true;
}

void cFile::Close()
{
    if (mHandle < 0)
        return;
    platform::CloseFile(mHandle);
    // -1 marks the object closed, so a second Close, or the destructor after one, returns early.
    mHandle = -1;
    mName = kNoName;
}

int64_t cFile::Size() const
{
    return mHandle >= 0 ? platform::FileSize(mHandle) : -1;
}

bool cFile::Read(void* destination, int32_t n)
{
    if (n <= 0)
        return true;
    int64_t got = platform::ReadFile(mHandle, destination, n);
    if (got < 0)
    {
        ShowFatalError("ReadFile failed!");
        return false;
    }
    // The end of the file counts as a short read too: 10 bytes wanted with 4 left gives 4 and ends
    // here.
    if (got < n)
    {
        ShowFatalError("Read failed!");
        return false;
    }
    return true;
}

int32_t cFile::ReadCount(void* destination, int32_t n)
{
    if (n <= 0)
        return 0;
    int64_t got = platform::ReadFile(mHandle, destination, n);
    if (got < 0)
    {
        ShowFatalError("ReadFile failed!");
        return 0;
    }
    return int32_t(got);
}

bool cFile::ReadExactly(void* destination, int32_t n)
{
    // An error makes ReadCount give 0, which differs from a positive n; for n of 0 or less both
    // sides are 0 and the result is true.
    return ReadCount(destination, n) == (n > 0 ? n : 0);
}

int32_t cFile::Write(const void* source, int32_t n)
{
    if (n <= 0)
        return 0;
    int64_t put = platform::WriteFile(mHandle, source, n);
    if (put < 0)
    {
        ShowFatalError("WriteFile failed!");
        return 0;
    }
    return int32_t(put);
}

bool cFile::SetPosition(int64_t offset)
{
    if (platform::SeekFile(mHandle, offset))
        return true;
    ShowFatalError("SetFilePointer failed!");
    return false;
}

bool cFile::FileExists(const cString& path)
{
    return platform::FileExists(path.CStr());
}

bool cFile::IsReadOnly(const cString& path)
{
    return platform::IsReadOnly(path.CStr());
}

bool cFile::WriteNew(const cString& prefix, const void* bytes, size_t size, cString& made)
{
    std::string path;
    if (!platform::WriteNewFile(prefix.CStr(), bytes, size, path))
        return false;
    made = cString(path.c_str());
    return true;
}

bool cFile::Rename(const cString& from, const cString& to)
{
    return platform::RenameFile(from.CStr(), to.CStr());
}

bool cFile::Delete(const cString& path)
{
    return platform::DeleteFile(path.CStr());
}

int64_t cFile::WrittenAt(const cString& path)
{
    return platform::FileTimeAt(path.CStr());
}

std::vector<std::string> cFile::List(const cString& pattern)
{
    return platform::ListFiles(pattern.CStr());
}
