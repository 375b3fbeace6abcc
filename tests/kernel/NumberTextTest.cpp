// NumberTextTest.cpp -- C-locale number reading with 32-bit saturation
#include "kernel/NumberText.h"

#include "CommaLocale.h"

#include <gtest/gtest.h>
#include <string>

TEST(NumberText, ReadUnsigned)
{
    // The consumed count runs from the start of the text, so blanks, sign and a hex prefix are
    // part of it: "  42 rest" gives 4. A negative number wraps, so "-5" becomes 0xFFFFFFFB, but a
    // magnitude past 32 bits saturates to 0xFFFFFFFF whatever its sign. In "0xg" no digit follows
    // the prefix, so just the "0" is read.
    struct Case
    {
        const char* text;
        int base;
        uint32_t want;
        int consumed;
    } cases[] = {
        {"0", 10, 0, 1},
        {"  42 rest", 10, 42, 4},
        {"+7", 10, 7, 2},
        {"4294967295", 10, 0xFFFFFFFFu, 10},
        {"4294967296", 10, 0xFFFFFFFFu, 10},
        {"99999999999999999999999999", 10, 0xFFFFFFFFu, 26},
        {"-1", 10, 0xFFFFFFFFu, 2},
        {"-5", 10, 0xFFFFFFFBu, 2},
        {"-99999999999", 10, 0xFFFFFFFFu, 12},
        {"ff00ff00", 16, 0xFF00FF00u, 8},
        {"0x80FFFFFF", 16, 0x80FFFFFFu, 10},
        {"FFFFFFFF", 16, 0xFFFFFFFFu, 8},
        {"1FFFFFFFF", 16, 0xFFFFFFFFu, 9},
        {"0xg", 16, 0, 1},
        {"12ab", 10, 12, 2},
        {"", 10, 0, 0},
        {"abc", 10, 0, 0},
        {"-", 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(ReadUnsigned(c.text, c.base, &end), c.want) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Null text reads as 0, and the end pointer may be left out.
    EXPECT_EQ(ReadUnsigned(nullptr, 10), 0u);
}

TEST(NumberText, ReadInt)
{
    // Values outside the int32 range stop at the nearer limit: "2147483648" gives INT32_MAX and
    // "-99999999999" gives INT32_MIN.
    struct Case
    {
        const char* text;
        int32_t want;
    } cases[] = {
        {"12", 12},
        {"-12", -12},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
        {"x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadInt(c.text), c.want) << c.text;
}

TEST(NumberText, ReadFloatIgnoresLocale)
{
    // A comma ends the number, so "1,5" gives 1 and consumes one character.
    struct Case
    {
        const char* text;
        float want;
        int consumed;
    } cases[] = {
        {"1.5", 1.5f, 3}, {"-0.25", -0.25f, 5}, {" 3", 3.0f, 2},  {"2e3", 2000.0f, 3},
        {".5x", 0.5f, 2}, {"1,5", 1.0f, 1},     {"abc", 0.0f, 0}, {"", 0.0f, 0},
    };
    auto check = [&](const char* where)
    {
        for (const Case& c : cases)
        {
            const char* end = nullptr;
            EXPECT_EQ(ReadFloat(c.text, &end), c.want) << c.text << " in " << where;
            EXPECT_EQ(end - c.text, c.consumed) << c.text << " in " << where;
        }
    };
    // The first pass has to run before the comma locale below takes effect, so that both passes
    // compare the same table.
    check("C");
    ScopedCommaLocale comma;
    // Without an active comma locale the second pass would repeat the first and prove nothing,
    // hence the assertion.
    ASSERT_TRUE(comma.active) << "no comma-decimal locale (needs localedef and the locales package)";
    check("a comma-decimal locale");
    EXPECT_DOUBLE_EQ(ReadDouble("0.1"), 0.1);
}
