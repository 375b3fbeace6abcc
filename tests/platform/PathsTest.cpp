// PathsTest.cpp -- slash conversion, joining and the user data folder
#include "platform/Paths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
// Sets or unsets an environment variable for its scope.
struct ScopedEnv
{
    std::string name;
    // Stays empty when the variable was not set, which the destructor tells apart from a variable
    // set to an empty string.
    std::optional<std::string> previous;
    ScopedEnv(const char* n, const char* value) : name(n)
    {
        // The old value is copied before the environment changes, because the pointer from getenv
        // may not survive setenv or unsetenv.
        if (const char* old = getenv(n))
            previous = old;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~ScopedEnv()
    {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};
} // namespace

TEST(Paths, ForwardSlashes)
{
    EXPECT_EQ(platform::ToForwardSlashes("Levels\\level_1_01.vsc"), "Levels/level_1_01.vsc");
    // Each backslash turns into one slash: runs are not collapsed and slashes already there stay.
    EXPECT_EQ(platform::ToForwardSlashes("\\\\a\\b/c"), "//a/b/c");
    EXPECT_EQ(platform::ToForwardSlashes(""), "");
}

TEST(Paths, Join)
{
    // The seam gets exactly one slash however many either side brings, an empty side adds none,
    // and the root folder keeps its own.
    struct Case
    {
        const char* folder;
        const char* name;
        const char* want;
    } cases[] = {
        {"/home/a", "b.vsc", "/home/a/b.vsc"},
        {"/home/a/", "b", "/home/a/b"},
        {"/home/a//", "/b", "/home/a/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"/", "etc", "/etc"},
        {"a", "b/c", "a/b/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::JoinPath(c.folder, c.name), c.want) << c.folder << " + " << c.name;
}

TEST(Paths, UserDataFolder)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(platform::UserDataFolder(), "/srv/data");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(platform::UserDataFolder(), "/home/player/.local/share");
    }
    {
        // A relative XDG_DATA_HOME is ignored in favour of HOME, and the slash at the end of HOME
        // is not doubled.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", "/home/player/");
        EXPECT_EQ(platform::UserDataFolder(), "/home/player/.local/share");
    }
    {
        // An empty XDG_DATA_HOME counts as unset, so with HOME gone too neither variable can
        // supply the folder.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", nullptr);
        std::string folder = platform::UserDataFolder();
        // From the password database: still absolute, still under .local/share.
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder[0], '/');
        EXPECT_NE(folder.find("/.local/share"), std::string::npos);
    }
}
