// cString.h -- owned byte strings, bounded printf-style formatting and number text
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// The text an empty string reads as.
extern const char gEmptyText[1];

// A small owned byte string with value semantics. An empty string holds no buffer; a non-empty one
// holds exactly max(41, length + 1) bytes, so every change of length reallocates to that size.
class cString
{
  public:
    cString() = default;
    cString(const cString& other);
    cString(cString&& other) noexcept;
    cString(const char* text);
    cString(const char* text, int32_t count);
    explicit cString(std::string_view text);
    ~cString();

    cString& operator=(const cString& other);
    cString& operator=(cString&& other) noexcept;
    cString& operator=(const char* text);

    // n = 0 frees the buffer; otherwise keeps the old bytes, sets the length and writes the NUL at n.
    // Bytes between the old end and n are zero (callers write them).
    void SetLength(int32_t n);
    void Assign(const char* text);
    void Assign(const cString& other);
    void Append(const char* text);
    void Append(const cString& other);
    void AppendChar(char c);
    void Clear();

    // strlen of the text (stops at an embedded NUL), not the stored length.
    int32_t Length() const;
    // The stored length, embedded NULs included.
    int32_t StoredLength() const { return mLength; }
    // Bytes held by the buffer: 0 when empty, else max(41, stored length + 1).
    int32_t BufferSize() const;
    bool IsEmpty() const { return mLength == 0; }
    const char* CStr() const { return mBuffer ? mBuffer : gEmptyText; }

    // No bounds checks: 0 <= i < length (and start + count <= length) are the caller's duty.
    char& At(int32_t i) { return mBuffer[i]; }
    char At(int32_t i) const { return mBuffer[i]; }
    cString Mid(int32_t start, int32_t count) const;
    cString Left(int32_t n) const;
    // The last n characters; the whole text when it is shorter.
    cString Right(int32_t n) const;
    cString Tail(int32_t start) const;

    static cString Concat(const cString& left, const cString& right);
    static cString Concat(const cString& left, const char* right);
    static cString Concat(const char* left, const cString& right);

    // False when the stored lengths differ; otherwise byte equality.
    bool IsEqual(const cString& other) const;
    bool IsNotEqual(const cString& other) const { return !IsEqual(other); }
    bool IsEqualText(const char* text) const;
    bool IsNotEqualText(const char* text) const { return !IsEqualText(text); }
    // strcmp order on unsigned bytes: <0, 0, >0.
    int Compare(const char* text) const;

    // Decimal text of value: width < 0 pads with zeros to -width digits, width > 0 with blanks.
    static cString FromInt(int32_t value, int32_t width = 0);
    // Fixed-point text with the given width and decimals, always with a point as the decimal sign.
    static cString FromFloat(float value, int32_t width = 0, int32_t precision = 10);
    // Printf-style formatting, bounded to 255 bytes (see FormatText).
    template <typename... Args> static cString Format(const char* format, const Args&... args);

    // Frees a heap-allocated string together with its buffer.
    static void Delete(cString* string);

    bool operator==(const cString& other) const { return IsEqual(other); }
    bool operator==(const char* text) const { return IsEqualText(text); }
    bool operator<(const cString& other) const { return Compare(other.CStr()) < 0; }
    cString& operator+=(const cString& other)
    {
        Append(other);
        return *this;
    }
    cString& operator+=(const char* text)
    {
        Append(text);
        return *this;
    }
    cString& operator+=(char c)
    {
        AppendChar(c);
        return *this;
    }
    std::string_view View() const { return std::string_view(CStr(), size_t(mLength)); }

  private:
    char* mBuffer = nullptr;
    int32_t mLength = 0;
};

inline cString operator+(const cString& left, const cString& right)
{
    return cString::Concat(left, right);
}
inline cString operator+(const cString& left, const char* right)
{
    return cString::Concat(left, right);
}
inline cString operator+(const char* left, const cString& right)
{
    return cString::Concat(left, right);
}

template <> struct std::hash<cString>
{
    size_t operator()(const cString& s) const noexcept { return std::hash<std::string_view>()(s.View()); }
};

// One argument of FormatText, captured with its kind so that a conversion never reads what was not
// passed. Numbers given to %s print as numbers; texts given to a number conversion print as texts.
struct cFormatArg
{
    enum Kind
    {
        kSigned,
        kUnsigned,
        kFloat,
        kText,
        kPointer
    };
    Kind kind;
    // Bits of the integer as printf sees it (narrower types are promoted to int): an unsigned
    // conversion of a negative int prints 32 bits, as printf does, not 64.
    int bits = 64;
    union
    {
        long long i;
        unsigned long long u;
        double f;
        const char* s;
        const void* p;
    };

    template <typename T> static constexpr int IntegerBits()
    {
        return sizeof(T) < 4 ? 32 : int(8 * sizeof(T));
    }

    cFormatArg(bool v) : kind(kSigned), bits(IntegerBits<bool>()), i(v) {}
    cFormatArg(char v) : kind(kSigned), bits(IntegerBits<char>()), i(v) {}
    cFormatArg(signed char v) : kind(kSigned), bits(IntegerBits<signed char>()), i(v) {}
    cFormatArg(unsigned char v) : kind(kUnsigned), bits(IntegerBits<unsigned char>()), u(v) {}
    cFormatArg(short v) : kind(kSigned), bits(IntegerBits<short>()), i(v) {}
    cFormatArg(unsigned short v) : kind(kUnsigned), bits(IntegerBits<unsigned short>()), u(v) {}
    cFormatArg(int v) : kind(kSigned), bits(IntegerBits<int>()), i(v) {}
    cFormatArg(unsigned v) : kind(kUnsigned), bits(IntegerBits<unsigned>()), u(v) {}
    cFormatArg(long v) : kind(kSigned), bits(IntegerBits<long>()), i(v) {}
    cFormatArg(unsigned long v) : kind(kUnsigned), bits(IntegerBits<unsigned long>()), u(v) {}
    cFormatArg(long long v) : kind(kSigned), bits(IntegerBits<long long>()), i(v) {}
    cFormatArg(unsigned long long v) : kind(kUnsigned), bits(IntegerBits<unsigned long long>()), u(v) {}
    cFormatArg(float v) : kind(kFloat), f(v) {}
    cFormatArg(double v) : kind(kFloat), f(v) {}
    cFormatArg(const char* v) : kind(kText), s(v) {}
    cFormatArg(const cString& v) : kind(kText), s(v.CStr()) {}
    cFormatArg(const void* v) : kind(kPointer), p(v) {}
    cFormatArg(std::nullptr_t) : kind(kPointer), p(nullptr) {}
};

// Formats into buffer of size bytes (always NUL-terminated when size > 0), in the C locale whatever
// the process locale is. Output beyond size - 1 bytes is cut off. Conversions beyond the arguments
// given print nothing; %n writes nothing. Returns the number of bytes stored, NUL not counted.
int FormatTextArgs(char* buffer, size_t size, const char* format, const cFormatArg* args, size_t count);

template <typename... Args>
int FormatTextN(char* buffer, size_t size, const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0)
        return FormatTextArgs(buffer, size, format, nullptr, 0);
    else
    {
        const cFormatArg list[] = {cFormatArg(args)...};
        return FormatTextArgs(buffer, size, format, list, sizeof...(Args));
    }
}

// Printf-style formatting into a caller's fixed buffer (256 bytes in the engine), bounded by its size.
template <size_t N, typename... Args>
int FormatText(char (&buffer)[N], const char* format, const Args&... args)
{
    return FormatTextN(buffer, N, format, args...);
}

template <typename... Args> cString cString::Format(const char* format, const Args&... args)
{
    char buffer[256];
    FormatTextN(buffer, sizeof buffer, format, args...);
    return cString(buffer);
}
