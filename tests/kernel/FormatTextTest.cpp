// FormatTextTest.cpp -- bounded printf-style formatting that reads only the arguments given
#include "kernel/cString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
template <typename... Args> std::string Fmt(const char* format, const Args&... args)
{
    char out[256];
    FormatText(out, format, args...);
    return std::string(out);
}
} // namespace

TEST(FormatText, Conversions)
{
    char buffer[256];
    EXPECT_EQ(FormatText(buffer, "%d/%i/%u", -3, 4, 5u), 6);
    EXPECT_STREQ(buffer, "-3/4/5");
    struct Case
    {
        std::string got;
        const char* want;
    } cases[] = {
        {Fmt("%08X", 0xBEEFu), "0000BEEF"},
        {Fmt("%x", 0xFFFFFFFFu), "ffffffff"},
        {Fmt("%5.2f|%-4d|", 3.14159, 7), " 3.14|7   |"},
        {Fmt("%s[%s]", "Tarq", cString("LINK")), "Tarq[LINK]"},
        {Fmt("%c%c", 'o', 'k'), "ok"},
        {Fmt("100%%"), "100%"},
        {Fmt("%0*d", 3, 7), "007"},
        {Fmt("%-*d|", -3, 7), "7  |"},
        {Fmt("%ld %lld %hd", 1L, 2LL, short(3)), "1 2 3"},
        {Fmt("%s", static_cast<const char*>(nullptr)), ""},
        {Fmt("%.2f", 1.0f), "1.00"},
        {Fmt("%e", 1500.0), "1.500000e+03"},
        // Unsigned conversions of signed values print the value's own bits, as printf does.
        {Fmt("%X", -1), "FFFFFFFF"},
        {Fmt("%08X", int32_t(0x80FF8040)), "80FF8040"},
        {Fmt("%u|%o", -1, -8), "4294967295|37777777770"},
        {Fmt("%x", short(-2)), "fffffffe"},
        {Fmt("%llx", -1LL), "ffffffffffffffff"},
        {Fmt("%hx|%hhX|%hd|%hhd", -1, 0x1234, 65535, 0x80), "ffff|34|-1|-128"},
        {Fmt("%d", 0xFFFFFFFFu), "4294967295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// Language texts become formats: a text asking for more than is given must not read stray memory.
TEST(FormatText, MissingArgumentsPrintNothing)
{
    EXPECT_EQ(Fmt("Score: %d, time %s"), "Score: , time ");
    EXPECT_EQ(Fmt("%s has %d stars", "Ann"), "Ann has  stars");
    EXPECT_EQ(Fmt("%*d", 5), "");
    EXPECT_EQ(Fmt("%n%s", "x"), "");
    EXPECT_EQ(Fmt("trailing %"), "trailing %");
    EXPECT_EQ(Fmt("odd %y kept"), "odd %y kept");
}

// A mismatched conversion prints the argument it was given, never reinterprets memory.
TEST(FormatText, MismatchedKindsAreSafe)
{
    EXPECT_EQ(Fmt("%s", 42), "42");
    EXPECT_EQ(Fmt("%d", "text"), "text");
    EXPECT_EQ(Fmt("%f", "text"), "text");
    EXPECT_EQ(Fmt("%d", 2.75), "2");
    EXPECT_EQ(Fmt("%.1f", 3), "3.0");
}

TEST(FormatText, TruncatesToTheBuffer)
{
    std::string longName(400, 'n');
    char buffer[256];
    int written = FormatText(buffer, "%s-%d", longName.c_str(), 5);
    EXPECT_EQ(written, 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(std::string(buffer), longName.substr(0, 255));

    char small[8];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(FormatText(small, "%s=%d", "width", 123456), 7);
    EXPECT_STREQ(small, "width=1");

    // A huge width is cut down rather than overflowing anything.
    EXPECT_EQ(FormatText(buffer, "%999999d|", 1), 255);
    EXPECT_EQ(cString::Format("%s", longName.c_str()).Length(), 255);
    EXPECT_EQ(FormatTextN(small, 0, "abc"), 0);
}
