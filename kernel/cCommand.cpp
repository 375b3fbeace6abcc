// cCommand.cpp -- script line tokenizer, command templates and argument readings
#include "kernel/cCommand.h"

#include <cstring>
#include <string>

#include "kernel/NumberText.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"

namespace
{
// Splits a script line into a name and arguments, and gives each argument three readings: text,
// float and hex. Parse resets the command and runs Tokenize; after that ApplyTemplate can fill in
// missing arguments and ResolveConstants can replace numbers by named values. Argument objects are
// kept between parses and reused, with mArgCount saying how many are live. QuoteText goes the
// other way and writes a text so that Tokenize reads it back as one argument.
void AssignBytes(cString& target, const char* bytes, int32_t length)
{
    // Reuses the buffer: strings of one size class are reallocated in place.
    target.SetLength(length);
    if (length > 0)
        std::memcpy(&target.At(0), bytes, size_t(length));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

const char kEscapeQuote = '`';
} // namespace

void cCommandArg::Set(const cString& text)
{
    mText = text;
    ReadNumbers();
}

void cCommandArg::Set(const char* text, int32_t length)
{
    AssignBytes(mText, text, length);
    ReadNumbers();
}

// Both readings are made up front because the text does not tell which one is wanted: "10" gives
// 10.0 and 0x10, which is 16.
void cCommandArg::ReadNumbers()
{
    mValue = ReadFloat(mText.CStr());
    mHex = ReadUnsigned(mText.CStr(), 16);
}

int32_t cCommandArg::GetInt() const
{
    // Converting a float outside the int32 range is undefined in C++. The negated test also
    // catches NaN, for which both comparisons are false.
    if (!(mValue >= -2147483648.0f && mValue < 2147483648.0f))
        return INT32_MIN;
    return int32_t(mValue);
}

bool cCommandArg::ResolveConstant(const cModule* module)
{
    if (!gInterpreter || !module)
        return false;
    int32_t value = gInterpreter->FindConstant(mText.CStr(), module);
    // -1 is the mark for "not found", so the numbers read from the text stay as they are.
    if (value == -1)
        return false;
    SetConstant(value);
    return true;
}

void cCommandArg::SetConstant(int32_t value)
{
    // A float holds whole numbers exactly only up to 2^24; mHex keeps all 32 bits of a larger
    // constant.
    mValue = float(value);
    mHex = uint32_t(value);
}

cCommand::~cCommand()
{
    // Walks the whole array, not just mArgCount entries, since spare arguments from longer earlier
    // lines are owned too.
    for (cCommandArg* arg : mArgs)
        delete arg;
    mArgs.Free();
}

cCommandArg& cCommand::AppendArgument()
{
    // A new object is made only when no spare is left; a reused one still holds its old text until
    // Set is called.
    if (mArgCount == mArgs.Count())
        mArgs.PushBack(new cCommandArg());
    return *mArgs.At(mArgCount++);
}

void cCommand::Parse(int32_t id, bool isSystem, const cString& type, const cString& text)
{
    Parse(id, isSystem, type, text.CStr(), text.Length());
}

void cCommand::Parse(int32_t id, bool isSystem, const cString& type, const char* text, int32_t length)
{
    // The text is a C text: it ends at a NUL byte, as everywhere else lines are handled.
    const void* nul = std::memchr(text, 0, size_t(length > 0 ? length : 0));
    if (nul)
        length = int32_t(static_cast<const char*>(nul) - text);
    mIsSystem = isSystem;
    mId = id;
    mType = type;
    AssignBytes(mText, text, length);
    // Stays in place when the line holds no token at all.
    mName = "<NULL>";
    mArgCount = 0;
    Tokenize(text, length);
}

void cCommand::Tokenize(const char* text, int32_t length)
{
    enum Mode
    {
        kPlain,
        kQuoted,
        kEscaped
    };
    // One scratch token for every parse: tokens that join a word and a quoted part, or decode
    // escapes, are not slices of the text.
    thread_local std::string token;
    token.clear();
    Mode mode = kPlain;
    bool present = false; // an escaped part gives a token even when empty
    bool named = false;

    auto endToken = [&]()
    {
        mode = kPlain;
        // Runs of separators therefore give no empty arguments, and neither does an empty pair of
        // plain quotes.
        if (token.empty() && !present)
            return;
        // The first token becomes the name, later ones arguments: say "hello there", 5 gives the
        // name say and the arguments hello there and 5.
        if (!named)
        {
            AssignBytes(mName, token.data(), int32_t(token.size()));
            named = true;
        }
        else
            AppendArgument().Set(token.data(), int32_t(token.size()));
        token.clear();
        present = false;
    };

    for (int32_t i = 0; i < length; ++i)
    {
        char c = text[i];
        switch (mode)
        {
        case kPlain:
            if (IsSeparator(c))
                endToken();
            else if (IsQuote(c))
                mode = kQuoted;
            else if (c == kEscapeQuote)
            {
                mode = kEscaped;
                present = true;
            }
            else
                token.push_back(c);
            break;
        case kQuoted:
            // Either quote character closes the part, whichever one opened it, and closing also
            // ends the token.
            if (IsQuote(c))
                endToken();
            else
                token.push_back(c);
            break;
        case kEscaped:
            if (c == kEscapeQuote)
                endToken();
            else if (c == '%' && i + 2 < length && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0 &&
                     (text[i + 1] != '0' || text[i + 2] != '0'))
            {
                // %41 becomes A. A malformed escape is kept as written, and so is %00, whose NUL
                // would cut the C text short.
                token.push_back(char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
                i += 2;
            }
            else
                token.push_back(c);
            break;
        }
    }
    // Ends the last token, also when its quote was never closed.
    endToken();
}

void cCommand::ApplyTemplate(const cCommand& registered)
{
    mIsSystem = registered.mIsSystem;
    mName = registered.mName;
    mType = registered.mType;
    mId = registered.mId;
    // Given one argument against a template of three, the second and third are copied. Set reads
    // their numbers from the text again, so constants resolved in the template do not carry over.
    for (int32_t i = mArgCount; i < registered.mArgCount; ++i)
        AppendArgument().Set(registered.GetArgument(i)->GetText());
}

void cCommand::ResolveConstants(const cModule* module)
{
    for (int32_t i = 0; i < mArgCount; ++i)
        mArgs.At(i)->ResolveConstant(module);
}

cString cCommand::QuoteText(const cString& text)
{
    const char* bytes = text.CStr();
    int32_t length = text.Length();
    // An empty text takes the escaped form, because Tokenize would drop an empty pair of plain
    // quotes.
    bool plain = length > 0;
    for (int32_t i = 0; plain && i < length; ++i)
        plain = !IsQuote(bytes[i]) && bytes[i] != '\r' && bytes[i] != '\n';
    std::string out;
    out.reserve(size_t(length) + 2);
    if (plain)
    {
        out.push_back('"');
        out.append(bytes, size_t(length));
        out.push_back('"');
        return cString(std::string_view(out));
    }
    static const char kHex[] = "0123456789ABCDEF";
    out.push_back(kEscapeQuote);
    for (int32_t i = 0; i < length; ++i)
    {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The percent sign and the backquote would be misread inside the escaped form, so 5% with
        // a line feed after it is written as 5%25%0A between backquotes.
        if (c == '%' || c == kEscapeQuote || (c < 0x20 && c != '\t') || c == 0x7F)
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        else
            out.push_back(char(c));
    }
    out.push_back(kEscapeQuote);
    return cString(std::string_view(out));
}
