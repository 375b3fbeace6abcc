// cDataFile.h -- a file held whole in memory: filled from the pak or the disk, written back whole
#pragma once
#include <cstdint>

#include "kernel/cString.h"

// Every file of the program is read and written through one of these. cFileSystem::Open makes a
// record and loads it; the caller reads and writes the bytes in memory at a position; and
// cFileSystem::Close writes a changed record back to the disk in one piece and deletes it.
// A record of a missing file is valid: it is writable, and writing and closing it creates the file.
// A record served from the pak is never writable.
class cDataFile
{
  public:
    cDataFile();
    ~cDataFile();
    cDataFile(const cDataFile&) = delete;
    cDataFile& operator=(const cDataFile&) = delete;

    // Fills the record for name under folder: from the pak when folder is "data" and the pak holds
    // the name, else from the disk. A file that is there but does not open for reading (only "no
    // such file" is missing), or a failed or short read, leaves nothing loaded, the file not found,
    // the record unreadable and not writable; the system's reason is logged once per file. Called by
    // cFileSystem::Open.
    void Load(const cString& name, const cString& folder);

    // Found on disk (while the file system allows disk files) or in the pak.
    bool Exists() const;

    // Copies up to n bytes from the position on and advances the position by what was copied
    // (nothing at or past the end). count, when given, receives that number. False when not loaded.
    bool Read(int32_t n, void* destination, int32_t* count = nullptr);
    // Copies min(n, size) bytes from the start and sets the position to n. False when not loaded.
    bool ReadFromStart(void* destination, int32_t n);
    // The bytes from the position up to the next CR LF, which is consumed and not returned; a lone
    // CR or LF stays in the line. The last line needs no CR LF. Empty when not loaded.
    cString ReadLine();

    // Writes n bytes at the position and advances it; writing past the end grows the data, with
    // zero bytes between the old end and the position. False when not writable, n <= 0 or the
    // data would pass 2 GiB.
    bool Write(int32_t n, const void* bytes);
    // Write of the text followed by CR LF.
    bool WriteLine(const cString& text);

    // folder + "/" + name, or the name when the folder is empty.
    cString GetFullPath() const;
    // The full path as the system names the file (every "\" a "/"), for messages.
    cString GetSystemPath() const;
    // When dirty, replaces the disk file by the data atomically (the old file survives any failure).
    // True when nothing was to be written or the write succeeded; on failure shows
    // "WriteFile failed!", keeps the record dirty and returns false.
    bool Flush();
    // Drops the data: size 0, nothing loaded. The next write starts a new content.
    void FreeData();

    int32_t GetPosition() const { return mPosition; }
    // Any position from 0 on; a negative one is refused (false, position unchanged).
    bool SetPosition(int32_t position);
    int32_t GetSize() const { return mSize; }
    bool IsAtEnd() const { return mPosition >= mSize; }
    // The bytes, or null when not loaded (or loaded empty).
    const uint8_t* GetData() const { return mLoaded ? mData : nullptr; }
    bool IsWritable() const { return mWritable; }
    bool IsFound() const { return mFound; }
    bool IsOnDisk() const { return mOnDisk; }
    bool IsInPak() const { return mInPak; }
    bool IsLoaded() const { return mLoaded; }
    bool IsDirty() const { return mDirty; }
    // The file is there but could not be read: it is no missing file, and it is never saved over.
    bool IsUnreadable() const { return mUnreadable; }
    const cString& GetName() const { return mName; }
    const cString& GetFolder() const { return mFolder; }

  private:
    friend class cFileSystem; // refuses names that leave their folder

    bool LoadFromPak(int32_t offset, int32_t size);
    bool LoadFromDisk(const cString& path);
    void ForgetFile();
    void LogReadFailure(const cString& reason) const;

    bool mFound = false;
    bool mWritable = false;
    bool mOnDisk = false;
    bool mInPak = false;
    bool mLoaded = false;
    bool mDirty = false;
    bool mUnreadable = false;
    bool mRefusalLogged = false; // a write to a read-only file is reported once
    int32_t mSize = 0;
    int32_t mPosition = 0;
    uint8_t* mData = nullptr; // owned
    cString mName;
    cString mFolder;
};
