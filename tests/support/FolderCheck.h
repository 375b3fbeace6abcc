// FolderCheck.h -- the test programs' check of their source and build folders: a missing one is one clear
// failure before any test runs
#pragma once
#include <gtest/gtest.h>

#include "support/TestFolders.h"

namespace testfolders
{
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
