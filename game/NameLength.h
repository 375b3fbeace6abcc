// NameLength.h -- the bound on the names kept in the player's files
#pragma once
#include <cstdint>

#include "kernel/cString.h"

// Far longer than any name a player types or a level carries. A longer one is no one's name, and it
// would cost its size again at every save (a table name ten times, once per entry).
inline constexpr int32_t kMaxNameLength = 256;

inline bool IsOverlongName(const cString& name)
{
    return name.StoredLength() > kMaxNameLength;
}

// The first n bytes at most. The game's texts are one byte a character (typed text is turned into
// the game's code page), so any byte bound is a character bound.
inline cString NameStart(const cString& name, int32_t n)
{
    if (name.StoredLength() <= n)
        return name;
    return cString(name.CStr(), n);
}

// The name as kept: cut to kMaxNameLength bytes.
inline cString CutName(const cString& name)
{
    return NameStart(name, kMaxNameLength);
}

// The start of a long name, for a log line.
inline cString ShownName(const cString& name)
{
    return IsOverlongName(name) ? NameStart(name, 40) + "..." : name;
}
