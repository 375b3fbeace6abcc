// CommandTest.cpp -- the tokenizer, argument readings, template defaults and text quoting
#include "kernel/cCommand.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommaLocale.h"

namespace
{
// Flattens one parse into a list: the command name first, then the arguments in order. Arguments
// are taken through View, so their stored length counts, while the name is taken as a C string and
// ends at the first zero byte.
std::vector<std::string> Tokens(const std::string& text)
{
    cCommand command;
    command.Parse(0, false, "TEST", cString(std::string_view(text)));
    std::vector<std::string> tokens;
    // A nameless command still answers GetCommandName with the text <NULL>, so without this check
    // blank input would give one bogus token instead of an empty list.
    if (!command.HasName())
        return tokens;
    tokens.push_back(command.GetCommandName().CStr());
    for (int32_t i = 0; i < command.GetArgumentCount(); ++i)
        tokens.push_back(std::string(command.GetArgument(i)->GetText().View()));
    return tokens;
}

using Strings = std::vector<std::string>;
} // namespace

// Blanks, tabs and commas separate tokens and runs of them collapse. An opening quote inside a
// token does not split it, but a closing one ends it: abc"d e"f gives "abcd e" and then "f".
// Either quote sign closes the other, so 'it"s' gives "it", then "s", and the last sign opens an
// empty part that is dropped.
TEST(Command, Tokenizer)
{
    struct Case
    {
        const char* text;
        Strings tokens;
    } cases[] = {
        {"pos 1,2, 3", {"pos", "1", "2", "3"}},
        {"echo \"a b, c\"", {"echo", "a b, c"}},
        {"echo 'a b'", {"echo", "a b"}},
        {"sp \"Text\" \"\"", {"sp", "Text"}},
        {"'it\"s'", {"it", "s"}},
        {"\"it's\"", {"it", "s"}},
        {"   ", {}},
        {"", {}},
        {",,\t,", {}},
        {"\t a\t\tb  ", {"a", "b"}},
        {"abc\"d e\"f", {"abcd e", "f"}},
        {"x 'a,b' \"c\"d", {"x", "a,b", "c", "d"}},
        {"echo \"unterminated part", {"echo", "unterminated part"}},
        {"// hello world", {"//", "hello", "world"}},
        {"Echo x", {"Echo", "x"}},
        {"echo a/b\\c", {"echo", "a/b\\c"}},
        // The escaped form: an empty part is a token, quotes are kept, %XX decodes.
        {"sp Name ``", {"sp", "Name", ""}},
        {"sp Name `Bob's \"x\"`", {"sp", "Name", "Bob's \"x\""}},
        {"echo `a%0D%0Ab`", {"echo", "a\r\nb"}},
        {"echo `50%` `%zz%4` `%00`", {"echo", "50%", "%zz%4", "%00"}},
        {"echo `%25%60`", {"echo", "%`"}},
        {"echo \"a`b\"", {"echo", "a`b"}},
        {"echo `unterminated, part", {"echo", "unterminated, part"}},
        {"a`b c`d", {"ab c", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// One object is parsed three times, because a later Parse has to replace the id, type and system
// flag and drop the three arguments of the first. The text keeps its outer blanks although the
// tokens do not.
TEST(Command, ParseKeepsTextAndResetsArguments)
{
    cCommand command;
    command.Parse(4, true, "SYSTEM", "echo a b c");
    EXPECT_EQ(command.GetArgumentCount(), 3);
    command.Parse(5, false, "BODY", "  spin  ");
    EXPECT_EQ(command.GetArgumentCount(), 0);
    EXPECT_EQ(command.GetId(), 5);
    EXPECT_FALSE(command.IsSystem());
    EXPECT_STREQ(command.GetType().CStr(), "BODY");
    EXPECT_STREQ(command.GetText().CStr(), "  spin  ");
    command.Parse(0, false, "BODY", " ");
    EXPECT_FALSE(command.HasName());
    EXPECT_STREQ(command.GetCommandName().CStr(), "<NULL>");
}

// Each text is read as a decimal float and as a hexadecimal number, and both readings stop at the
// first sign that does not fit. "12" is 12 and 0x12, "1e3" is 1000 and 0x1E3, and "-2.25" stops at
// the dot in hex, where -2 wraps to 0xFFFFFFFE.
TEST(Command, ArgumentReadings)
{
    struct Case
    {
        const char* text;
        float value;
        uint32_t hex;
    } cases[] = {
        {"0.0f", 0.0f, 0x0},
        {"1.5", 1.5f, 0x1},
        {"FFFFFFFF", 0.0f, 0xFFFFFFFFu},
        {"12", 12.0f, 0x12},
        {"0.5", 0.5f, 0x0},
        {"-2.25", -2.25f, 0xFFFFFFFEu},
        {"1e3", 1000.0f, 0x1E3},
        {"abc", 0.0f, 0xABC},
        {"Volume", 0.0f, 0x0},
        {"100000000", 1e8f, 0xFFFFFFFFu}, // beyond 32 bits: saturates as the original strtoul did
        {"123456789ABC", 123456789.0f, 0xFFFFFFFFu},
        {"-1", -1.0f, 0xFFFFFFFFu},
        {"", 0.0f, 0x0},
    };
    for (const Case& c : cases)
    {
        cCommandArg arg(c.text);
        EXPECT_FLOAT_EQ(arg.GetValue(), c.value) << c.text;
        EXPECT_EQ(arg.GetHex(), c.hex) << c.text;
        EXPECT_STREQ(arg.GetText().CStr(), c.text);
    }
    // The truth of an argument follows its number, so a word such as "off" is false because it
    // reads as 0.
    EXPECT_TRUE(cCommandArg("1").IsTrue());
    EXPECT_FALSE(cCommandArg("0").IsTrue());
    EXPECT_FALSE(cCommandArg("off").IsTrue());
}

// C library conversions follow LC_NUMERIC. A reading that used it would stop "1.5" at the dot and
// take "1,5" as one and a half, so the two lines check both directions.
TEST(Command, NumbersIgnoreTheProcessLocale)
{
    ScopedCommaLocale comma;
    // Without a comma locale the checks below would pass in the plain one and prove nothing, so
    // the test stops here.
    ASSERT_TRUE(comma.active) << "no comma-decimal locale (needs localedef and the locales package)";
    EXPECT_FLOAT_EQ(cCommandArg("1.5").GetValue(), 1.5f);
    EXPECT_FLOAT_EQ(cCommandArg("1,5").GetValue(), 1.0f);
}

// The cut goes toward zero. 2147483520 is the largest float below 2^31 and still converts exactly;
// anything outside the range, on either side, and NaN give INT32_MIN, a result a bare C++ cast
// does not guarantee.
TEST(Command, IntegerCutSaturatesLikeThePlatform)
{
    EXPECT_EQ(cCommandArg("-3.7").GetInt(), -3);
    EXPECT_EQ(cCommandArg("2147483520").GetInt(), 2147483520);
    EXPECT_EQ(cCommandArg("1e20").GetInt(), INT32_MIN);
    EXPECT_EQ(cCommandArg("-1e20").GetInt(), INT32_MIN);
    EXPECT_EQ(cCommandArg("nan").GetInt(), INT32_MIN);
}

// Name, type, id and system flag come from the template, even though "sp" and "setproperty"
// differ. Arguments are filled by position: "Speed" keeps place 0, so the template's "null" is
// unused, and place 1 receives "0".
TEST(Command, TemplateFillsMissingTrailingArguments)
{
    cCommand registered;
    registered.Parse(10, true, "SYSTEM", "setproperty null 0");
    cCommand given;
    given.Parse(0, false, "BODY", "sp Speed");
    given.ApplyTemplate(registered);
    EXPECT_STREQ(given.GetCommandName().CStr(), "setproperty");
    EXPECT_STREQ(given.GetType().CStr(), "SYSTEM");
    EXPECT_EQ(given.GetId(), 10);
    EXPECT_TRUE(given.IsSystem());
    ASSERT_EQ(given.GetArgumentCount(), 2);
    EXPECT_STREQ(given.GetArgument(0)->GetText().CStr(), "Speed");
    EXPECT_STREQ(given.GetArgument(1)->GetText().CStr(), "0");

    cCommand colours;
    colours.Parse(3, false, "GRADIENT", "addcolor 0.0f FFFFFFFF");
    cCommand one;
    one.Parse(0, false, "GRADIENT", "addcolor 0.5");
    one.ApplyTemplate(colours);
    ASSERT_EQ(one.GetArgumentCount(), 2);
    EXPECT_FLOAT_EQ(one.GetArgument(0)->GetValue(), 0.5f);
    EXPECT_EQ(one.GetArgument(1)->GetHex(), 0xFFFFFFFFu);

    // Surplus arguments stay: three given against a template of two remain three.
    cCommand three;
    three.Parse(0, false, "GRADIENT", "addcolor 1 2 3");
    three.ApplyTemplate(colours);
    EXPECT_EQ(three.GetArgumentCount(), 3);
}

// The quoted form must come back from the tokenizer as exactly one token, whatever separators or
// quotes the text holds.
TEST(Command, QuoteTextReadsBackExactly)
{
    const char* texts[] = {
        "plain",         "two words, a comma", "",          "Bob's",    "say \"hi\"",
        "both ' and \"", "line\r\nnext",       "cr\ronly",  "lf\nonly", "50% off",
        "`tick`",        "%41 stays",          "tab\there", " padded ", "back\\slash",
        "<NULL>x",
    };
    for (const char* text : texts)
    {
        cString quoted = cCommand::QuoteText(text);
        std::string line = std::string("sp Name ") + quoted.CStr();
        // A raw CR or LF would break the command over two lines, so both have to be escaped.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << text;
        Strings tokens = Tokens(line);
        ASSERT_EQ(tokens.size(), 3u) << line;
        EXPECT_EQ(tokens[2], text) << line;
    }
    // Texts the quoted form carries keep exactly the form files have always had.
    EXPECT_STREQ(cCommand::QuoteText("title1").CStr(), "\"title1\"");
    // Backticks and percent signs mean nothing between double quotes, so this text needs no
    // escaping. An empty text does need backticks, since "" yields no token, and so does an
    // apostrophe, which would close the double quote.
    EXPECT_STREQ(cCommand::QuoteText("a `b` 50%").CStr(), "\"a `b` 50%\"");
    EXPECT_STREQ(cCommand::QuoteText("").CStr(), "``");
    EXPECT_STREQ(cCommand::QuoteText("Bob's").CStr(), "`Bob's`");
}

// The fixed seed makes a failure repeatable. Lengths run from 0 to 11 and bytes from 1 to 255;
// zero is left out because the quoted text travels as a C string, which would end there.
TEST(Command, QuoteTextRoundTripsEveryByte)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round)
    {
        std::string text;
        int length = int(random() % 12);
        for (int i = 0; i < length; ++i)
            text.push_back(char(1 + random() % 255));
        Strings tokens =
            Tokens("x " + std::string(cCommand::QuoteText(cString(std::string_view(text))).CStr()));
        // Two tokens are due even for an empty text, which is why its quoted form matters here
        // too.
        ASSERT_EQ(tokens.size(), 2u) << text;
        ASSERT_EQ(tokens[1], text);
    }
}
