// Paths.cpp -- path text helpers over POSIX
#include "platform/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform
{
// Works on path text alone, without touching the file system: it turns separators, joins two
// parts, and derives the per-user data folder from the environment, then from the password
// database, with an empty string standing for failure all the way up.
std::string ToForwardSlashes(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (name.empty())
        return std::string(folder);
    // Stops at one character so that a root folder survives: "/" and "/a" give "/a", while "x//"
    // and "/a" give "x/a".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    std::string out(folder);
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

namespace
{
std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // A missing entry also returns 0, with found left null. pw_dir points into buffer, so it is
    // copied into the result before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}
} // namespace

std::string UserDataFolder()
{
    // Relative values are to be ignored, as the base-directory rules say.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return JoinPath(home, ".local/share");
}
} // namespace platform
