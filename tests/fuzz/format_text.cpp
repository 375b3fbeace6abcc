// format_text.cpp -- fuzzes printf-style formatting with formats from outside (language texts)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/cString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::string format(reinterpret_cast<const char*>(data), size);
    // Fewer arguments than conversions, of mixed kinds: nothing may be read that was not given.
    cString name("Orbel");
    char small[16];
    int stored = FormatText(small, format.c_str(), 42, name, 1.5f);
    if (stored < 0 || stored >= int(sizeof small) || small[stored] != 0 || std::strlen(small) != size_t(stored))
        __builtin_trap();
    char large[256];
    stored = FormatText(large, format.c_str(), -7, "text");
    if (stored < 0 || stored >= int(sizeof large) || std::strlen(large) != size_t(stored))
        __builtin_trap();
    cString formatted = cString::Format(format.c_str(), 3.25, 0xFFu);
    if (formatted.Length() > 255)
        __builtin_trap();
    return 0;
}
