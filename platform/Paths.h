// Paths.h -- path text helpers and the user's data folder
#pragma once
#include <string>
#include <string_view>

namespace platform
{
// Every "\" becomes "/", so that the game's own Windows-style names work as POSIX paths.
std::string ToForwardSlashes(std::string_view path);

// folder + "/" + name with exactly one separator between them; an empty side gives the other.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder for per-user data: $XDG_DATA_HOME when it is set to an absolute path, otherwise
// $HOME/.local/share (the home folder from the password database when HOME is unset). Empty when no
// home folder can be found. The game keeps its own folder inside it.
std::string UserDataFolder();
} // namespace platform
