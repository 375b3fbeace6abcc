// pak_directory.cpp -- fuzzes the pak directory reader with arbitrary directory regions
#include <cstddef>
#include <cstdint>

#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"

// The first four bytes give the archive's length past the directory; the rest is the directory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cInterpreter* interpreter = new cInterpreter;
    (void)interpreter;
    if (size < 4)
        return 0;
    int64_t stored =
        int64_t(data[0]) | int64_t(data[1]) << 8 | int64_t(data[2]) << 16 | int64_t(data[3]) << 24;
    data += 4;
    size -= 4;
    if (size > size_t(cFileSystem::kDirectorySize))
        size = size_t(cFileSystem::kDirectorySize);
    cFileSystem* fileSystem = new cFileSystem;
    fileSystem->ReadDirectory(data, int32_t(size), cFileSystem::kDirectorySize + stored);
    const cNamedList& directory = fileSystem->GetPakDirectory();
    for (int32_t i = 0; i < directory.Count(); ++i)
    {
        const auto* entry = directory.AtAs<cFileSystem::cPakFileEntry>(i);
        // Every entry that was kept lies inside the archive.
        if (entry->GetOffset() < 0 || entry->GetSize() < 0 ||
            int64_t(entry->GetOffset()) + entry->GetSize() > stored)
            __builtin_trap();
    }
    delete fileSystem;
    return 0;
}
