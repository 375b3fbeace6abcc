// UserFolder.h -- the folder of the player's files (settings, profiles, saved levels)
#pragma once

// In the file layer's spelling: "@" is the user's data folder, the rest the game's own folder in it.
inline constexpr const char* kUserFolder = "@MorvaneGames\\Tidewyn\\";
