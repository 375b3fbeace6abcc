// NameRules.h -- what the names of levels and orbel kinds tell
#pragma once
#include "kernel/cString.h"

#include <cstring>

// A cut-scene level's name ends in "c" ("level_1_06c").
inline bool IsCutsceneLevelName(const cString& name)
{
    return !name.IsEmpty() && name.At(name.Length() - 1) == 'c';
}

// The drops that load a power-up ("orbel_pudrop_01" to "orbel_pudrop_07").
inline bool IsPowerUpDropKind(const cString& kind)
{
    // Compared in place: the rules ask this of every orbel in every frame.
    return std::strncmp(kind.CStr(), "orbel_pudrop", 12) == 0;
}
