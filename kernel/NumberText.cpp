// NumberText.cpp -- locale-independent number reading
#include "kernel/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{
// Reads numbers from text without regard to the process locale, so a decimal point stays a point.
// Floats go through strtod_l with one C locale, created on first use and kept for the life of the
// process. Integers go through ReadMagnitude, which returns sign and capped size separately; the
// two callers then apply their own 32-bit limits.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than any permitted base, so the digit loop stops at such a character, the closing NUL
    // included.
    return 99;
}

// Reads sign and digits, saturating the magnitude at limit. Returns false when no digit was read.
bool ReadMagnitude(const char* text, int base, uint64_t limit, bool& negative, uint64_t& value,
                   const char*& end)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The prefix is skipped only when a hex digit follows; "0x" alone reads as 0 and stops at the
    // x.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
        p += 2;
    value = 0;
    const char* digits = p;
    for (; DigitValue(*p) < base; ++p)
    {
        // The value is at most limit + 1 here, about 2^32, so even times 36 it fits easily in 64
        // bits.
        value = value * uint64_t(base) + uint64_t(DigitValue(*p));
        if (value > limit)
            value = limit + 1; // stays above the limit without overflowing
    }
    if (p == digits)
    {
        // Nothing counts as read, so the blanks and the sign are handed back too.
        end = text;
        return false;
    }
    end = p;
    return true;
}
} // namespace

double ReadDouble(const char* text, const char** end)
{
    if (!text)
    {
        if (end)
            *end = text;
        return 0.0;
    }
    char* stop = nullptr;
    double value = strtod_l(text, &stop, CLocale());
    if (end)
        *end = stop;
    return value;
}

float ReadFloat(const char* text, const char** end)
{
    return float(ReadDouble(text, end));
}

uint32_t ReadUnsigned(const char* text, int base, const char** end)
{
    bool negative;
    uint64_t value;
    const char* stop = text;
    uint32_t result = 0;
    if (text && base >= 2 && base <= 36 && ReadMagnitude(text, base, 0xFFFFFFFFull, negative, value, stop))
    {
        // Tested before the sign, so an oversized negative number also gives 0xFFFFFFFF.
        if (value > 0xFFFFFFFFull)
            result = 0xFFFFFFFFu;
        else
            result = negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
    }
    if (end)
        *end = stop;
    return result;
}

int32_t ReadInt(const char* text, const char** end)
{
    bool negative;
    uint64_t value;
    const char* stop = text;
    int32_t result = 0;
    if (text && ReadMagnitude(text, 10, 0x80000000ull, negative, value, stop))
    {
        // The limit is 0x80000000 because the negative side reaches one further. That magnitude is
        // handled apart, since it does not fit in int32_t to be negated.
        if (negative)
            result = value >= 0x80000000ull ? INT32_MIN : -int32_t(value);
        else
            result = value >= 0x7FFFFFFFull ? INT32_MAX : int32_t(value);
    }
    if (end)
        *end = stop;
    return result;
}
