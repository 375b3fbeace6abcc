// cFileSystem.h -- the module every file is opened and closed through: folders, prefixes and the pak
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "kernel/cArray.h"
#include "kernel/cDataFile.h"
#include "kernel/cModule.h"
#include "kernel/cNamedList.h"
#include "kernel/cSearchable.h"

// File names carry a one-character prefix that picks the folder:
//     "&name"  the working folder, the name used as given (the pak never serves it)
//     "@name"  the user folder root (platform::UserDataFolder)
//     "#name"  the folder "User" below the working folder
//     name     the folder "data" below the working folder, served first from the pak archive
// "\" and "/" both separate folders. A name of the last three kinds may not leave its folder: one
// that is absolute or holds a ".." part is refused with a log line and gives a record that is not
// found and not writable.
//
// The pak archive "tidewyn_pc.vpx" in the working folder starts with a directory of exactly
// 100000 bytes, script lines "File name offset size" ending in CR LF and padded with zero bytes;
// the stored files follow, each at 100000 + offset.
//
// One instance (gFileSystem), owned by the application.
class cFileSystem : public cModule
{
  public:
    // One stored file of the pak: its name, its offset from the end of the directory and its size.
    class cPakFileEntry : public cSearchable
    {
      public:
        cPakFileEntry(const cString& name, int32_t offset, int32_t size)
            : cSearchable(name), mOffset(offset), mSize(size)
        {
        }
        int32_t GetOffset() const { return mOffset; }
        int32_t GetSize() const { return mSize; }

      private:
        int32_t mOffset;
        int32_t mSize;
    };

    static constexpr const char* kPakName = "tidewyn_pc.vpx";
    static constexpr int32_t kDirectorySize = 100000;

    // Type "FILESYSTEM", name "FileSystem"; sets gFileSystem.
    cFileSystem();
    // Deletes the directory entries and the records still open, which are not flushed.
    ~cFileSystem() override;

    // Reads the pak directory once: registers "File", logs "Initialized.", runs the directory lines
    // of "&tidewyn_pc.vpx". Entries that do not lie inside the archive, or repeat a name, are
    // refused with a log line. The pak counts as loaded afterwards, also when it is missing.
    void InitPak();
    // The "File filename 0 512" command of directory lines.
    void ExecuteCommand(cCommand* command) override;

    // A new record loaded for name (see the prefixes above); never null, also for a missing file.
    cDataFile* Open(const cString& name);
    // When the record is open: flushes it, forgets it and deletes it. Returns false only when its
    // changed data could not be written (the old disk file is then intact). A record that is not
    // open is left alone (true).
    bool Close(cDataFile* file);

    // The entry of exactly that name while the pak is loaded and enabled, else null.
    const cPakFileEntry* FindPakEntry(const cString& name) const;
    // The directory in name order (the level catalogue is built from it).
    const cNamedList& GetPakDirectory() const { return mPakDirectory; }
    // Bytes of the archive whose directory was read; 0 when there is none.
    int64_t GetPakLength() const { return mPakLength; }
    void MarkPakNotLoaded() { mPakLoaded = false; }

    bool IsDiskAccessAllowed() const { return mDiskAccessAllowed; }
    void SetDiskAccessAllowed(bool allowed) { mDiskAccessAllowed = allowed; }
    bool IsPakEnabled() const { return mPakEnabled; }
    void SetPakEnabled(bool enabled) { mPakEnabled = enabled; }
    bool IsPakLoaded() const { return mPakLoaded; }
    int32_t GetOpenFileCount() const { return mOpenFiles.Count(); }

    // Runs the directory lines of a pak directory region held in memory against an archive of
    // pakLength bytes: every line up to the zero padding, a line cut off by the end of the region
    // refused. InitPak reads the archive and hands its first 100000 bytes here.
    void ReadDirectory(const uint8_t* data, int32_t size, int64_t pakLength);

    // True the first time a write of that path failed in this run: the failure box shows once per
    // file, so a full disk does not stop the game at every save; later failures are only logged.
    bool IsFirstWriteFailure(const cString& path);
    // True the first time a file at that path was found there but unreadable in this run.
    bool IsFirstReadFailure(const cString& path);

    static cFileSystem* GetInstance();

  private:
    bool AddPakEntry(const cString& name, const cString& offsetText, const cString& sizeText);

    bool mDiskAccessAllowed = true;
    bool mPakEnabled = true;
    bool mPakLoaded = false;
    int64_t mPakLength = 0;
    cArray<cDataFile*> mOpenFiles{16};
    cNamedList mPakDirectory;            // owns its entries
    std::set<std::string> mFailedWrites; // paths whose failed write has shown the box
    std::set<std::string> mFailedReads;  // paths whose failed read has been logged
};

extern cFileSystem* gFileSystem;
cFileSystem* GetFileSystem();

// True when a name of the data, user or "User" folder stays inside it: not absolute, no ".." part.
bool IsNameInsideFolder(const cString& name);
