// TestFolders.h -- the source and build folders a test program was built from, so that it runs by hand
// as it runs under ctest; TIDEWYN_SOURCE_DIR and TIDEWYN_BUILD_DIR still choose others
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

// Success when the folder is there; else a failure that names it and the variable that chooses it.
inline ::testing::AssertionResult IsFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the folder " << folder
           << " is missing (TIDEWYN_SOURCE_DIR and TIDEWYN_BUILD_DIR choose the "
              "source and the build folder)";
}

// Checked once before the first test of a program that uses the folders: when one is missing, that is
// the program's one failure and no test runs (fixtures would only fail one by one on what is not there).
class FoldersThere : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(IsFolder(SourceDir() / "data" / "scripts"));
        ASSERT_TRUE(IsFolder(BuildDir()));
    }
};
inline ::testing::Environment* const kFoldersThere = ::testing::AddGlobalTestEnvironment(new FoldersThere);
} // namespace testfolders
