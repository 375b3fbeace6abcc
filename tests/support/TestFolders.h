// TestFolders.h -- the source and build folders a test program was built from, so that it runs by hand
// as it runs under ctest; TIDEWYN_SOURCE_DIR and TIDEWYN_BUILD_DIR still choose others
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testfolders
{
namespace fs = std::filesystem;

inline fs::path FolderFrom(const char* variable, const char* builtIn)
{
    const char* set = std::getenv(variable);
    return fs::path(set && *set ? set : builtIn);
}

inline fs::path SourceDir()
{
    return FolderFrom("TIDEWYN_SOURCE_DIR", TIDEWYN_TEST_SOURCE_DIR);
}

inline fs::path BuildDir()
{
    return FolderFrom("TIDEWYN_BUILD_DIR", TIDEWYN_TEST_BUILD_DIR);
}
} // namespace testfolders
