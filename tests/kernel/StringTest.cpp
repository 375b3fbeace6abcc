// StringTest.cpp -- cString storage rules, sub-strings, comparison and number text
#include "kernel/cString.h"

#include "CommaLocale.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

TEST(String, EmptyHoldsNoBuffer)
{
    // Short text gets a buffer of 41 bytes, while empty text holds none and points at the shared
    // gEmptyText. The pointers themselves are compared, not the characters.
    cString s("Orbel");
    EXPECT_EQ(s.BufferSize(), 41);
    s.Assign("");
    EXPECT_EQ(s.BufferSize(), 0);
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.CStr(), gEmptyText);
    EXPECT_EQ(cString(nullptr).CStr(), gEmptyText);
}

TEST(String, BufferFollowsLengthExactly)
{
    // The buffer holds the length plus one byte for the terminator, but not less than 41. The
    // cases stand on both sides of that limit.
    struct Case
    {
        int length;
        int buffer;
    } cases[] = {{1, 41}, {40, 41}, {41, 42}, {100, 101}};
    for (const Case& c : cases)
    {
        cString s(std::string(size_t(c.length), 'a').c_str());
        EXPECT_EQ(s.BufferSize(), c.buffer) << c.length;
    }
    // Forty characters fill the smallest buffer exactly, so one more has to enlarge it to 42 bytes
    // without losing the text.
    cString s(std::string(40, 'a').c_str());
    s.AppendChar('b');
    EXPECT_EQ(s.BufferSize(), 42);
    EXPECT_STREQ(s.CStr() + 40, "b");
    // Shrinking gives the memory back down to the rule as well.
    s.SetLength(3);
    EXPECT_EQ(s.BufferSize(), 41);
    EXPECT_STREQ(s.CStr(), "aaa");
}

TEST(String, CopiesAreIndependent)
{
    cString a("first");
    cString b(a);
    b.At(0) = 'F';
    EXPECT_STREQ(a.CStr(), "first");
    EXPECT_STREQ(b.CStr(), "First");
    a = b;
    EXPECT_STREQ(a.CStr(), "First");
    // Assigning a string to itself must not free the text before it is copied.
    a = a;
    EXPECT_STREQ(a.CStr(), "First");
    // Source and target are the same buffer here, so the length to copy has to be settled before
    // the old terminator is overwritten.
    a.Append(a);
    EXPECT_STREQ(a.CStr(), "FirstFirst");
    // Assigning from a view into its own buffer.
    a.Assign(a.CStr() + 5);
    EXPECT_STREQ(a.CStr(), "First");
    cString* heap = new cString("heap");
    cString::Delete(heap);
}

TEST(String, SubStrings)
{
    // The text has 17 characters. Left and Right count from the two ends, Tail starts at an index,
    // and Mid takes an index and a count. Tail(17) starts just past the last character and is
    // empty.
    cString s("Levels/level_1_05");
    struct Case
    {
        cString got;
        const char* want;
    } cases[] = {
        {s.Mid(7, 5), "level"},    {s.Mid(3, 0), ""},
        {cString().Mid(0, 0), ""}, {s.Left(6), "Levels"},
        {s.Right(2), "05"},        {s.Tail(7), "level_1_05"},
        {s.Tail(17), ""},          {s.Left(17), "Levels/level_1_05"},
        {cString("7").Right(2), "7"}, // shorter than the ending: the whole text, nothing before it
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got.CStr(), c.want);
    // An empty sub-string follows the rule for empty text and holds no buffer.
    EXPECT_EQ(s.Mid(3, 0).BufferSize(), 0);
}

TEST(String, Concat)
{
    cString a("Body");
    EXPECT_STREQ(cString::Concat(a, cString("1")).CStr(), "Body1");
    EXPECT_STREQ(cString::Concat(a, "2").CStr(), "Body2");
    EXPECT_STREQ(cString::Concat("my", a).CStr(), "myBody");
    EXPECT_STREQ((cString() + "").CStr(), "");
    // The operands stay as they were, since Concat builds a new string.
    EXPECT_STREQ(a.CStr(), "Body");
}

TEST(String, Equality)
{
    cString a("abc"), b("abc"), c("abd"), empty;
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_TRUE(a.IsNotEqual(c));
    EXPECT_TRUE(empty.IsEqualText(""));
    EXPECT_FALSE(empty.IsEqualText("a"));
    EXPECT_TRUE(a.IsNotEqualText("ab"));
    // Same text, different stored length: only possible with embedded NULs.
    cString padded("abc");
    // The stored length becomes 5 while the text still ends after 3. IsEqual compares stored
    // lengths and fails, whereas Length and IsEqualText stop at the first NUL.
    padded.SetLength(5);
    EXPECT_STREQ(padded.CStr(), "abc");
    EXPECT_EQ(padded.Length(), 3);
    EXPECT_FALSE(padded.IsEqual(a));
    EXPECT_TRUE(padded.IsEqualText("abc"));
    // strcmp order on unsigned bytes: upper case first, high bytes last.
    EXPECT_LT(cString("Body").Compare("body"), 0);
    EXPECT_GT(cString("\xE9").Compare("z"), 0);
}

TEST(String, FromInt)
{
    // A negative width pads with zeros and a positive one with blanks. The sign counts towards the
    // width, so -7 in three places is "-07", and longer numbers are not cut. INT32_MIN is included
    // because its magnitude does not fit an int.
    struct Case
    {
        int value;
        int width;
        const char* want;
    } cases[] = {
        {5, -2, "05"},      {7, -3, "007"}, {5, 3, "  5"},   {-5, 0, "-5"},
        {1234, -2, "1234"}, {0, 0, "0"},    {-7, -3, "-07"}, {INT32_MIN, 0, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(cString::FromInt(c.value, c.width).CStr(), c.want) << c.value << " " << c.width;
}

TEST(String, FromFloat)
{
    // The values are exact in binary, so the digits are too. 2.5 without decimals is a tie and
    // goes to the even 2.
    struct Case
    {
        float value;
        int width;
        int precision;
        const char* want;
    } cases[] = {
        {1.5f, 0, 10, "1.5000000000"},
        {-0.25f, 0, 2, "-0.25"},
        {3.0f, 6, 1, "   3.0"},
        {2.5f, 0, 0, "2"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(cString::FromFloat(c.value, c.width, c.precision).CStr(), c.want);
}

// Number text must not follow the process locale (a comma-decimal locale would break script files).
TEST(String, NumberTextIgnoresLocale)
{
    ScopedCommaLocale comma;
    ASSERT_TRUE(comma.active) << "no comma-decimal locale (needs localedef and the locales package)";
    char probe[32];
    // The probe proves that snprintf does write a comma at this point. Otherwise the checks below
    // would pass without testing anything.
    snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");
    EXPECT_STREQ(cString::FromFloat(1.5f, 0, 2).CStr(), "1.50");
    char buffer[256];
    FormatText(buffer, "%.3f|%g|%e", 0.125, 2.5, 1.5);
    EXPECT_STREQ(buffer, "0.125|2.5|1.500000e+00");
    // The argument's type decides, not the letter: a double given for "%s" is written as a number,
    // where snprintf would have undefined behaviour.
    EXPECT_STREQ(cString::Format("%s", 0.5).CStr(), "0.5");
}
