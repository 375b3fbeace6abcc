// GameTestSupport.h -- a temporary user folder with the engine's file services for the game's tests
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kernel/FileTestSupport.h"

namespace gametest
{
namespace fs = std::filesystem;

// The game's folder below the temporary user folder root.
inline fs::path GameFolder(const filetest::WorkingFolder& folder)
{
    return folder.UserRoot() / "MorvaneGames" / "Tidewyn";
}

// Lines of a script text, without their CR LF.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline bool HasLine(const std::string& text, const std::string& line)
{
    for (const std::string& l : Lines(text))
        if (l == line)
            return true;
    return false;
}

// Replaces the first occurrence of from by to; fails the test when from is not there.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "'" << from << "' is not in the file";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace gametest
