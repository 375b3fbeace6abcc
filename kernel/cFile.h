// cFile.h -- a raw disk file: open, read, write and seek, with "Fatal Error!" messages on disk failures
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cString.h"
#include "platform/Files.h"

// Thin owner of one open file of the platform layer. Read, write and seek failures show the
// "Fatal Error!" box (ShowFatalError) and the operation goes on with what it has; the results tell
// the caller what happened. Closed on destruction.
class cFile
{
  public:
    cFile();
    ~cFile();
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    // Opens name (any "\" is a separator); on success keeps the name. False leaves it closed.
    bool Open(const cString& name, platform::FileAccess access, platform::FileCreation creation);
    // Closes when open; the name becomes "/*Noname*/".
    void Close();
    bool IsOpen() const { return mHandle >= 0; }
    const cString& GetName() const { return mName; }
    // Bytes in the file, or -1 when closed.
    int64_t Size() const;

    // Reads exactly n bytes: an error shows "ReadFile failed!", fewer bytes "Read failed!".
    // True when all n bytes arrived (also for n = 0).
    bool Read(void* destination, int32_t n);
    // Reads up to n bytes and returns how many arrived; an error shows "ReadFile failed!" and gives 0.
    int32_t ReadCount(void* destination, int32_t n);
    // Like Read without the short-read message: true when n bytes arrived.
    bool ReadExactly(void* destination, int32_t n);
    // Writes n bytes and returns how many were written; an error shows "WriteFile failed!".
    int32_t Write(const void* source, int32_t n);
    // Moves to offset from the start; a failure shows "SetFilePointer failed!" and returns false.
    bool SetPosition(int64_t offset);

    // A regular file at path that opens for reading.
    static bool FileExists(const cString& path);
    // The file carries the read-only attribute (no write permission at all).
    static bool IsReadOnly(const cString& path);
    // Writes bytes to a new file named prefix and 12 hexadecimal digits, flushed to the disk, and sets
    // made to its name; on failure nothing is left.
    static bool WriteNew(const cString& prefix, const void* bytes, size_t size, cString& made);
    // Renames a file, replacing one at the new name; the rename is durable.
    static bool Rename(const cString& from, const cString& to);
    // Removes a file; false when it stays.
    static bool Delete(const cString& path);
    // When the file was last written, in nanoseconds of the system clock; -1 when it is missing.
    static int64_t WrittenAt(const cString& path);
    // The names of the regular files in a folder that match the pattern's last part ("*" and "?"), in
    // name order.
    static std::vector<std::string> List(const cString& pattern);

  private:
    int mHandle = -1;
    cString mName;
};
