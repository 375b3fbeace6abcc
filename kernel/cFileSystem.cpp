// cFileSystem.cpp -- opening and closing files by prefixed name, and the pak directory
#include "kernel/cFileSystem.h"

#include <cstring>
#include <string>

#include "kernel/cCommand.h"
#include "kernel/cInterpreter.h"
#include "platform/Files.h"
#include "platform/Paths.h"

// Turns prefixed names into loaded file records, keeps a list of the open ones, and builds the
// directory of the pak archive. InitPak opens the archive as an ordinary record and passes its
// bytes to ReadDirectory, which feeds the lines to the interpreter; the interpreter calls back
// ExecuteCommand, and AddPakEntry checks and stores the entry. FindPakEntry serves entries only
// after InitPak has finished. A record from Open stays in the list until Close flushes and deletes
// it. This pointer is set by the constructor and cleared by the destructor of the same instance.
cFileSystem* gFileSystem = nullptr;

namespace
{
constexpr int64_t kMaxArchive = 0x7fffffff; // offsets are int32 from the start of the archive

// Both markers are negative, which no parsed value can be, since a minus sign is refused as a
// non-digit.
constexpr int64_t kNotDecimal = -1;
constexpr int64_t kTooLarge = -2;

// A decimal number and nothing else; kNotDecimal otherwise, kTooLarge for digits beyond any archive.
int64_t ParseDecimal(const cString& text)
{
    std::string_view v = text.View();
    if (v.empty())
        return kNotDecimal;
    int64_t value = 0;
    for (char c : v)
    {
        if (c < '0' || c > '9')
            return kNotDecimal;
        // Saturated: the rest of the digits are still checked.
        value = value > kMaxArchive ? value : value * 10 + (c - '0');
    }
    // "2147483647" passes and "2147483648" gives kTooLarge. Accumulation stops once the limit is
    // passed, so a long run of digits cannot overflow the 64-bit value.
    return value > kMaxArchive ? kTooLarge : value;
}

cString WholeNumber(int64_t value)
{
    return cString(std::to_string(value).c_str());
}
} // namespace

bool IsNameInsideFolder(const cString& name)
{
    std::string_view v = name.View();
    if (!v.empty() && (v[0] == '/' || v[0] == '\\'))
        return false;
    size_t start = 0;
    // Runs once more when start equals the length, so the part after a trailing separator is
    // checked as well. "a/../b" is refused, while "a..b" passes because only a whole part equal to
    // ".." counts.
    while (start <= v.size())
    {
        size_t end = v.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = v.size();
        if (v.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

cFileSystem::cFileSystem()
{
    SetType("FILESYSTEM");
    SetName("FileSystem");
    gFileSystem = this;
}

cFileSystem::~cFileSystem()
{
    // Records still open at shutdown are dropped unwritten, as their owners are gone.
    for (cDataFile* file : mOpenFiles)
        delete file;
    mOpenFiles.Free();
    mPakDirectory.DeleteAll();
    if (gFileSystem == this)
        gFileSystem = nullptr;
}

bool cFileSystem::IsFirstWriteFailure(const cString& path)
{
    // insert reports true in second only when the path was not in the set yet, so asking also
    // records the path.
    return mFailedWrites.insert(std::string(path.View())).second;
}

bool cFileSystem::IsFirstReadFailure(const cString& path)
{
    return mFailedReads.insert(std::string(path.View())).second;
}

cFileSystem* cFileSystem::GetInstance()
{
    return gFileSystem;
}

cFileSystem* GetFileSystem()
{
    return gFileSystem;
}

void cFileSystem::InitPak()
{
    if (mPakLoaded)
        return;
    if (NeedsCommands())
        AddCommand(0, "File filename 0 512");
    Log(0, "Initialized.");

    // The "&" prefix loads the archive straight from the working folder, so opening it does not
    // depend on the directory that is about to be read.
    cDataFile* pak = Open(cString("&") + kPakName);
    if (pak->IsLoaded())
        ReadDirectory(pak->GetData(), pak->GetSize(), platform::FileSizeAt(kPakName));
    else if (!platform::FileExists(kPakName))
        Log(2, cString("File '&") + kPakName + "' not found.");
    Close(pak);
    // Set last, so FindPakEntry gives null while the directory lines are still running. It is set
    // without an archive too, which keeps later calls from trying again.
    mPakLoaded = true;
}

void cFileSystem::ReadDirectory(const uint8_t* data, int32_t size, int64_t pakLength)
{
    // Stored before any line runs, because AddPakEntry measures each entry against it.
    mPakLength = pakLength;
    cInterpreter* interpreter = GetInterpreter();
    int32_t pos = 0;
    while (pos < size)
    {
        // The lines end where the zero padding begins.
        if (data[pos] == 0)
        {
            for (int32_t i = pos; i < size; ++i)
            {
                if (data[i] != 0)
                {
                    Log(3, "Pak directory: bytes after the zero padding at byte " + cString::FromInt(i) +
                               " are ignored.");
                    break;
                }
            }
            return;
        }
        const uint8_t* start = data + pos;
        const uint8_t* end = data + size;
        const uint8_t* lineEnd = nullptr;
        // Stops one byte before the end, so p[1] stays within the region.
        for (const uint8_t* p = start; p + 1 < end; ++p)
        {
            if (p[0] == '\r' && p[1] == '\n')
            {
                lineEnd = p;
                break;
            }
        }
        if (!lineEnd)
        {
            Log(4, "Pak directory: the line at byte " + cString::FromInt(pos) +
                       " does not end within the directory (too large or cut off). Line refused.");
            return;
        }
        int32_t length = int32_t(lineEnd - start);
        int32_t lineStart = pos;
        // Steps over the text and its CR LF before any check, so a refused line does not stop the
        // walk. "File a 0 5" is 10 bytes long and moves pos by 12.
        pos += length + 2;
        // The interpreter reads a line up to its first zero byte, so such a line would run cut
        // short.
        if (std::memchr(start, 0, size_t(length)))
        {
            Log(4, "Pak directory: the line at byte " + cString::FromInt(lineStart) +
                       " holds a zero byte. Line refused.");
            continue;
        }
        if (interpreter)
            interpreter->ExecuteLine(this, cString(reinterpret_cast<const char*>(start), length));
    }
}

void cFileSystem::ExecuteCommand(cCommand* command)
{
    if (command->GetId() != 0 || command->GetArgumentCount() < 3)
        return;
    // Offset and size are passed as text, not as parsed values, so that AddPakEntry can refuse
    // anything but plain digits.
    AddPakEntry(command->GetArgument(0)->GetText(), command->GetArgument(1)->GetText(),
                command->GetArgument(2)->GetText());
}

bool cFileSystem::AddPakEntry(const cString& name, const cString& offsetText, const cString& sizeText)
{
    int64_t offset = ParseDecimal(offsetText);
    int64_t size = ParseDecimal(sizeText);
    if (offset == kNotDecimal || size == kNotDecimal)
    {
        Log(3, "Pak entry '" + name + "' refused: offset '" + offsetText + "' and size '" + sizeText +
                   "' must be decimal numbers.");
        return false;
    }
    if (offset == kTooLarge || size == kTooLarge)
    {
        Log(3, "Pak entry '" + name + "' refused: offset '" + offsetText + "' or size '" + sizeText +
                   "' is too large for an archive.");
        return false;
    }
    // Summed in 64 bits, where two values of up to 0x7fffffff cannot overflow. Offset 0 with size
    // 500 needs an archive of at least 100500 bytes.
    int64_t end = kDirectorySize + offset + size;
    if (end > mPakLength || end > kMaxArchive)
    {
        Log(3, "Pak entry '" + name + "' refused: offset " + offsetText + " and size " + sizeText +
                   " reach past the end of the archive (" + WholeNumber(mPakLength) + " bytes).");
        return false;
    }
    // The named list would store a repeated name under a raised one, which could be the name of a
    // later real entry; the first entry of a name is the one served.
    if (mPakDirectory.Find(name))
    {
        Log(3, "Pak entry '" + name + "' is given twice. The first is kept.");
        return false;
    }
    mPakDirectory.Insert(new cPakFileEntry(name, int32_t(offset), int32_t(size)));
    return true;
}

cDataFile* cFileSystem::Open(const cString& name)
{
    cDataFile* file = new cDataFile;
    char prefix = name.IsEmpty() ? '\0' : name.At(0);
    cString folder;
    cString rest = name;
    switch (prefix)
    {
    case '&':
        rest = name.Tail(1);
        break;
    case '@':
        folder = cString(platform::UserDataFolder().c_str());
        rest = name.Tail(1);
        break;
    case '#':
        folder = "User";
        rest = name.Tail(1);
        break;
    default:
        folder = "data";
        break;
    }
    if (prefix != '&' && !IsNameInsideFolder(rest))
    {
        Log(3, "File name '" + name + "' refused: it leaves its folder.");
        // The refused record is filled in without Load, so nothing is read from the disk. It still
        // joins the open list below, and the caller closes it like any other.
        file->mName = rest;
        file->mFolder = folder;
        file->mWritable = false;
    }
    else
        file->Load(rest, folder);
    mOpenFiles.PushBack(file);
    return file;
}

bool cFileSystem::Close(cDataFile* file)
{
    bool open = false;
    // Walks backwards so that removing an item does not shift one still to be visited. The pointer
    // is only compared here; a record not in the list is never dereferenced.
    for (int32_t i = mOpenFiles.Count() - 1; i >= 0; --i)
    {
        if (mOpenFiles.At(i) == file)
        {
            mOpenFiles.RemoveAt(i);
            open = true;
        }
    }
    if (!open)
        return true;
    // The record is deleted whether or not the flush succeeds, so the caller must not use it after
    // a false result.
    bool written = file->Flush();
    delete file;
    return written;
}

const cFileSystem::cPakFileEntry* cFileSystem::FindPakEntry(const cString& name) const
{
    if (!mPakLoaded || !mPakEnabled)
        return nullptr;
    return static_cast<const cPakFileEntry*>(mPakDirectory.Find(name));
}
