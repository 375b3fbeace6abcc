// cString.cpp -- owned byte strings and number formatting
#include "kernel/cString.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// Keeps each string in a heap block of its own and formats argument lists into bounded buffers.
// SetLength sizes the block for assigning, appending and cutting; the block size is not stored but
// worked out from the stored length, so the two must change together. The stored length may reach
// past the first zero byte: Length and the strcmp comparisons stop at that byte, while IsEqual and
// string-to-string Assign go by the stored length. FormatTextArgs hands the C library one rebuilt
// conversion at a time.
const char gEmptyText[1] = {0};

namespace
{
int32_t BufferSizeFor(int32_t length)
{
    // Lengths 1 to 40 share a 41-byte block, so short strings change length without reallocating.
    // From 41 on the block is exact: length 41 takes 42 bytes, terminator included.
    return length + 1 > 41 ? length + 1 : 41;
}

// The C locale, made once, so that numbers read the same whatever the process locale is.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Formats one conversion with the C library in the C locale; the buffer bounds the output.
template <typename T> int FormatOne(char* out, size_t size, const char* directive, T value)
{
    // uselocale switches the calling thread only, and the previous locale must be put back before
    // returning.
    locale_t previous = uselocale(CLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The result is the full length the output needed, which can exceed size, so callers must
    // clamp it.
    int n = snprintf(out, size, directive, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    return n;
}

// Appends bytes to a bounded output, remembering how much was stored.
struct BoundedOutput
{
    char* buffer;
    size_t size;
    size_t used = 0;

    void Put(const char* text, size_t n)
    {
        // With size 0 the subtraction below would wrap round. Otherwise one byte stays reserved
        // for the terminator and used never passes size - 1.
        if (size == 0)
            return;
        size_t room = size - 1 - used;
        if (n > room)
            n = room;
        memcpy(buffer + used, text, n);
        used += n;
    }
    void Put(char c) { Put(&c, 1); }
};

// An integer argument as printf would print it with this conversion: an unsigned conversion sees
// only the argument's own bits (a negative int prints as 32 bits), and "h" and "hh" narrow both kinds.
long long IntegerForConversion(const cFormatArg& a, char conversion, int lengthBits)
{
    bool signedConversion = conversion == 'd' || conversion == 'i';
    int bits = a.bits < lengthBits ? a.bits : lengthBits;
    // A width of 64 must leave here, as shifting by 64 below is undefined. A signed conversion at
    // the argument's own width needs no narrowing either.
    if (bits >= 64 || (signedConversion && bits == a.bits))
        return a.i;
    unsigned long long mask = (1ull << bits) - 1;
    unsigned long long value = a.u & mask;
    // Sign extension after narrowing: 200 under "%hhd" keeps 8 bits, 0xC8, whose top bit is set,
    // so it prints as -56.
    if (signedConversion && ((value >> (bits - 1)) & 1))
        value |= ~mask;
    return (long long)value;
}

// Reads the argument as an integer for '*' widths and precisions, clamped to a sane range.
long long ArgAsInt(const cFormatArg& a)
{
    const long long limit = 100000;
    switch (a.kind)
    {
    case cFormatArg::kSigned:
        return a.i < -limit ? -limit : a.i > limit ? limit : a.i;
    case cFormatArg::kUnsigned:
        return a.u > (unsigned long long)limit ? limit : (long long)a.u;
    case cFormatArg::kFloat:
        // A float beyond the limit gives 0 rather than the limit. NaN fails both comparisons and
        // gives 0 too, so the cast only sees values it can hold.
        return a.f >= -double(limit) && a.f <= double(limit) ? (long long)a.f : 0;
    default:
        return 0;
    }
}
} // namespace

cString::cString(const cString& other)
{
    Assign(other);
}

cString::cString(cString&& other) noexcept : mBuffer(other.mBuffer), mLength(other.mLength)
{
    // The source must let go of the block, or both destructors would free it.
    other.mBuffer = nullptr;
    other.mLength = 0;
}

cString::cString(const char* text)
{
    Assign(text);
}

cString::cString(const char* text, int32_t count)
{
    if (count > 0)
    {
        SetLength(count);
        memcpy(mBuffer, text, size_t(count));
    }
}

cString::cString(std::string_view text) : cString(text.data(), int32_t(text.size())) {}

cString::~cString()
{
    Clear();
}

cString& cString::operator=(const cString& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

cString& cString::operator=(cString&& other) noexcept
{
    // Without this test, moving a string onto itself would free the block it is about to take.
    if (this != &other)
    {
        Clear();
        mBuffer = other.mBuffer;
        mLength = other.mLength;
        other.mBuffer = nullptr;
        other.mLength = 0;
    }
    return *this;
}

cString& cString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void cString::SetLength(int32_t n)
{
    // Length 0 holds no block at all, which is why other methods test for a null buffer or a zero
    // length before touching bytes.
    if (n <= 0)
    {
        Clear();
        return;
    }
    // Read before mLength changes, because the old block size is derived from it.
    int32_t oldSize = BufferSize();
    int32_t size = BufferSizeFor(n);
    if (size != oldSize)
    {
        char* grown = static_cast<char*>(realloc(mBuffer, size_t(size)));
        if (!grown)
            abort();
        // Fresh bytes are zeroed so that nothing reads uninitialised memory before the caller fills them.
        if (size > oldSize)
            memset(grown + oldSize, 0, size_t(size - oldSize));
        mBuffer = grown;
    }
    // Clears bytes left over inside a block that was kept: going from length 10 to 3 and back to
    // 10 must not bring the old characters back.
    if (n > mLength)
        memset(mBuffer + mLength, 0, size_t(n - mLength));
    mLength = n;
    mBuffer[n] = 0;
}

void cString::Assign(const char* text)
{
    // Null empties the string. The string's own buffer is already its value, so nothing is copied.
    if (!text || text == mBuffer)
    {
        if (!text)
            Clear();
        return;
    }
    size_t n = strlen(text);
    // The text may lie inside our own buffer; copy it out before reallocating.
    if (mBuffer && text > mBuffer && text < mBuffer + BufferSize())
    {
        cString copy(text);
        *this = static_cast<cString&&>(copy);
        return;
    }
    SetLength(int32_t(n));
    if (n)
        memcpy(mBuffer, text, n);
}

void cString::Assign(const cString& other)
{
    if (this == &other)
        return;
    // Copies by stored length, so bytes after an embedded zero come along, unlike the text
    // overload, which stops there.
    SetLength(other.mLength);
    if (other.mLength)
        memcpy(mBuffer, other.mBuffer, size_t(other.mLength));
}

void cString::Append(const char* text)
{
    if (!text || !*text)
        return;
    size_t n = strlen(text);
    // Growing may move the block and leave text dangling, so own text is copied first. The copy
    // lies outside this block, so the nested call does not come back here.
    if (mBuffer && text >= mBuffer && text < mBuffer + BufferSize())
    {
        cString copy(text);
        Append(copy.CStr());
        return;
    }
    // The new text goes after the stored length, not after the first zero byte.
    int32_t old = mLength;
    SetLength(old + int32_t(n));
    memcpy(mBuffer + old, text, n);
}

void cString::Append(const cString& other)
{
    if (this == &other)
    {
        cString copy(other);
        Append(copy.CStr());
        return;
    }
    Append(other.CStr());
}

void cString::AppendChar(char c)
{
    // SetLength also writes the terminator, so only the new last character is left to fill.
    SetLength(mLength + 1);
    mBuffer[mLength - 1] = c;
}

void cString::Clear()
{
    free(mBuffer);
    mBuffer = nullptr;
    mLength = 0;
}

int32_t cString::Length() const
{
    // Counts to the first zero byte. After SetLength(10) on an empty string this gives 0 until
    // bytes are filled in, while the stored length is 10.
    return mBuffer ? int32_t(strlen(mBuffer)) : 0;
}

int32_t cString::BufferSize() const
{
    return mBuffer ? BufferSizeFor(mLength) : 0;
}

cString cString::Mid(int32_t start, int32_t count) const
{
    cString result;
    // Covers Tail at the very end of a text, where count comes out as 0: the result is simply
    // empty. Otherwise start and count are used as given, so the range must lie within the source.
    if (mLength == 0 || count <= 0)
        return result;
    result.SetLength(count);
    memcpy(result.mBuffer, mBuffer + start, size_t(count));
    return result;
}

cString cString::Left(int32_t n) const
{
    return Mid(0, n);
}

cString cString::Right(int32_t n) const
{
    // A name shorter than the ending asked for is its own ending.
    if (n > Length())
        n = Length();
    // For "Body1" and n = 1 this starts at 5 - 1 = 4 and gives "1".
    return Mid(Length() - n, n);
}

cString cString::Tail(int32_t start) const
{
    return Mid(start, Length() - start);
}

cString cString::Concat(const cString& left, const cString& right)
{
    cString result(left);
    result.Append(right.CStr());
    return result;
}

cString cString::Concat(const cString& left, const char* right)
{
    cString result(left);
    result.Append(right);
    return result;
}

cString cString::Concat(const char* left, const cString& right)
{
    cString result(left);
    result.Append(right.CStr());
    return result;
}

bool cString::IsEqual(const cString& other) const
{
    if (mLength != other.mLength)
        return false;
    // Two empty strings may both have null buffers, so memcmp is skipped for length 0.
    return mLength == 0 || memcmp(mBuffer, other.mBuffer, size_t(mLength)) == 0;
}

bool cString::IsEqualText(const char* text) const
{
    return strcmp(CStr(), text ? text : gEmptyText) == 0;
}

int cString::Compare(const char* text) const
{
    return strcmp(CStr(), text ? text : gEmptyText);
}

cString cString::FromInt(int32_t value, int32_t width)
{
    char buffer[256];
    // A negative width asks for zero padding: 7 with width -3 gives "007", with width 3 two spaces
    // and "7".
    if (width < 0)
        FormatText(buffer, "%0*d", -width, value);
    else
        FormatText(buffer, "%*d", width, value);
    return cString(buffer);
}

cString cString::FromFloat(float value, int32_t width, int32_t precision)
{
    char buffer[256];
    // By the '*' rules of FormatTextArgs, a negative width aligns left and a negative precision
    // falls back to printf's six decimals.
    FormatText(buffer, "%*.*f", width, precision, double(value));
    return cString(buffer);
}

void cString::Delete(cString* string)
{
    delete string;
}

// Copies plain text through and rebuilds each conversion with a length modifier and type that
// match the argument's actual kind, so a format that disagrees with its arguments still passes the
// C library the type it expects. Output that does not fit is cut.
int FormatTextArgs(char* buffer, size_t size, const char* format, const cFormatArg* args, size_t count)
{
    BoundedOutput out{buffer, size};
    if (!format)
        format = gEmptyText;
    // Widths, precisions and values draw from one sequence, left to right: "%*.*f" takes three
    // arguments.
    size_t next = 0;
    const char* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            const char* run = p;
            while (*p && *p != '%')
                ++p;
            out.Put(run, size_t(p - run));
            continue;
        }
        // Remembered so that a malformed conversion can be copied out as written.
        const char* start = p++;
        if (*p == '%')
        {
            out.Put('%');
            ++p;
            continue;
        }
        // Rebuild the conversion with only the parts the C library needs, in a small bounded directive.
        char directive[32];
        size_t s = 0;
        directive[s++] = '%';
        // strchr also finds the terminating zero, so *p must be tested first or the scan would run
        // past the end of the format.
        while (*p && strchr("-+ #0", *p))
        {
            // At most seven flags are kept; further ones are skipped. With '%', an added '-', a
            // width and a precision of up to three digits, "ll", the letter and the terminator,
            // the directive needs at most 20 of its 32 bytes.
            if (s < 8)
                directive[s++] = *p;
            ++p;
        }
        bool hasWidth = false;
        long long width = 0;
        if (*p == '*')
        {
            ++p;
            // A '*' with no argument left counts as no width.
            hasWidth = next < count;
            width = hasWidth ? ArgAsInt(args[next++]) : 0;
        }
        else if (*p >= '0' && *p <= '9')
        {
            hasWidth = true;
            while (*p >= '0' && *p <= '9')
            {
                // Stops accumulating after four significant digits, so a long run cannot overflow:
                // "12345" gives 1234, which is then capped at 512. The remaining digits are still
                // skipped.
                if (width < 1000)
                    width = width * 10 + (*p - '0');
                ++p;
            }
        }
        long long precision = -1;
        if (*p == '.')
        {
            ++p;
            // A '.' with no digits after it means precision 0.
            precision = 0;
            if (*p == '*')
            {
                ++p;
                // A negative '*' precision counts as none, as in printf.
                precision = next < count ? ArgAsInt(args[next++]) : -1;
                if (precision < 0)
                    precision = -1;
            }
            else
                while (*p >= '0' && *p <= '9')
                {
                    if (precision < 1000)
                        precision = precision * 10 + (*p - '0');
                    ++p;
                }
        }
        // A negative '*' width means left alignment, as in printf.
        if (width < 0)
        {
            directive[s++] = '-';
            width = -width;
        }
        if (width > 512)
            width = 512;
        if (precision > 512)
            precision = 512;
        // The C library gets every integer as long long; "h" and "hh" still narrow what prints.
        int lengthBits = 64;
        while (*p && strchr("hlLqjzt", *p))
        {
            // One 'h' gives 16 bits, a second gives 8. The other length letters are skipped and
            // leave 64.
            if (*p == 'h')
                lengthBits = lengthBits == 16 ? 8 : 16;
            ++p;
        }
        char conversion = *p;
        // The format ended inside a conversion, so its text is kept: "100%" prints as "100%".
        if (!conversion)
        {
            out.Put(start, size_t(p - start));
            break;
        }
        ++p;
        if (hasWidth)
            s += size_t(snprintf(directive + s, sizeof directive - s, "%lld", width));
        if (precision >= 0)
            s += size_t(snprintf(directive + s, sizeof directive - s, ".%lld", precision));
        if (conversion == 'n')
        {
            // Never writes through an argument: it only takes its place.
            if (next < count)
                ++next;
            continue;
        }
        if (!strchr("diouxXcsfFeEgGaAp", conversion))
        {
            // Not a conversion: keep the text as written.
            out.Put(start, size_t(p - start));
            continue;
        }
        // With the arguments used up, the conversion prints nothing and the rest of the format
        // goes on.
        if (next >= count)
            continue;
        const cFormatArg& a = args[next++];
        // Numbers fit: a double's sign, 309 integer digits, point and 512 decimals come to 823
        // characters. Longer texts are cut to 1099 bytes.
        char piece[1100];
        int n = 0;
        auto numberSpec = [&](const char* length, char c)
        {
            // Works on a copy of s, so the ending is written after the flags, width and precision
            // without moving their end.
            size_t k = s;
            for (const char* q = length; *q; ++q)
                directive[k++] = *q;
            directive[k++] = c;
            directive[k] = 0;
        };
        switch (conversion)
        {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (a.kind == cFormatArg::kText)
            {
                numberSpec("", 's');
                n = FormatOne(piece, sizeof piece, directive, a.s ? a.s : gEmptyText);
            }
            else if (a.kind == cFormatArg::kFloat)
            {
                numberSpec("ll", conversion);
                // The bounds sit just inside the range of long long, about 9.22e18. Values outside
                // them and NaN print as 0, since casting them would be undefined.
                long long value = a.f >= -9.2e18 && a.f <= 9.2e18 ? (long long)a.f : 0;
                n = FormatOne(piece, sizeof piece, directive, value);
            }
            else if (a.kind == cFormatArg::kPointer)
            {
                numberSpec("ll", conversion);
                n = FormatOne(piece, sizeof piece, directive, (long long)(uintptr_t)a.p);
            }
            else
            {
                numberSpec("ll", conversion);
                n = FormatOne(piece, sizeof piece, directive, IntegerForConversion(a, conversion, lengthBits));
            }
            break;
        case 'c':
            if (a.kind == cFormatArg::kText)
            {
                numberSpec("", 's');
                n = FormatOne(piece, sizeof piece, directive, a.s ? a.s : gEmptyText);
            }
            else
            {
                numberSpec("", 'c');
                // Only the low byte counts: 321 becomes 65 and prints 'A'.
                n = FormatOne(piece, sizeof piece, directive, int((unsigned char)ArgAsInt(a)));
            }
            break;
        case 's':
            numberSpec("", 's');
            if (a.kind == cFormatArg::kText)
                n = FormatOne(piece, sizeof piece, directive, a.s ? a.s : gEmptyText);
            else
            {
                // A number where a text was expected prints as the number.
                char number[64];
                if (a.kind == cFormatArg::kFloat)
                    FormatOne(number, sizeof number, "%g", a.f);
                else if (a.kind == cFormatArg::kSigned)
                    FormatOne(number, sizeof number, "%lld", a.i);
                else if (a.kind == cFormatArg::kUnsigned)
                    FormatOne(number, sizeof number, "%llu", a.u);
                else
                    FormatOne(number, sizeof number, "%p", a.p);
                // Passing the number on as text lets the width and precision act on its
                // characters: 1234 under "%.2s" prints "12".
                n = FormatOne(piece, sizeof piece, directive, static_cast<const char*>(number));
            }
            break;
        case 'p':
            numberSpec("", 'p');
            n = FormatOne(piece, sizeof piece, directive, a.kind == cFormatArg::kPointer ? a.p : nullptr);
            break;
        default: // f F e E g G a A
            if (a.kind == cFormatArg::kText)
            {
                numberSpec("", 's');
                n = FormatOne(piece, sizeof piece, directive, a.s ? a.s : gEmptyText);
            }
            else
            {
                numberSpec("", conversion);
                // Integers are converted first because the C library reads a double here. A
                // pointer prints as 0.
                double value = a.kind == cFormatArg::kFloat      ? a.f
                               : a.kind == cFormatArg::kSigned   ? double(a.i)
                               : a.kind == cFormatArg::kUnsigned ? double(a.u)
                                                                 : 0.0;
                n = FormatOne(piece, sizeof piece, directive, value);
            }
            break;
        }
        // n is the untruncated length, so it is limited to what piece really holds. A negative n
        // is a formatting error and adds nothing.
        if (n > 0)
            out.Put(piece, size_t(n) < sizeof piece ? size_t(n) : sizeof piece - 1);
    }
    if (size)
        buffer[out.used] = 0;
    // Returns the bytes stored, not the length needed as snprintf does: 20 characters into an
    // 8-byte buffer give 7.
    return int(out.used);
}
