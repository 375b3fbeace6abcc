// cCommand.h -- script commands: a parsed line or a registered template, and the tokenizer
//
// Line grammar: tokens are separated by blanks, commas and TABs. A double or single quote opens a
// quoted part in which separators are kept; either quote closes it and ends the token, and an empty
// quoted part gives no token (so a template default takes its place). There is no comment syntax.
// A backquote opens an escaped part, which ends at the next backquote: inside it quotes and
// separators are kept, '%' followed by two hexadecimal digits stands for that byte, and the part
// always gives a token, even an empty one. cCommand::QuoteText writes that form only for texts the
// quoted form cannot carry (empty, or holding a quote, a CR or an LF).
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cSearchable.h"
#include "kernel/cString.h"

class cModule;

// One argument: its text and its two number readings, both in the C locale. When the text names a
// constant of the target's type, the interpreter sets both numbers to the constant; the text stays.
class cCommandArg
{
  public:
    cCommandArg() = default;
    explicit cCommandArg(const cString& text) { Set(text); }

    // value = the text read as a decimal float (0 when it starts with no number), hex = the text read
    // as an unsigned base-16 number saturating at 0xFFFFFFFF.
    void Set(const cString& text);
    void Set(const char* text, int32_t length);
    const cString& GetText() const { return mText; }
    float GetValue() const { return mValue; }
    uint32_t GetHex() const { return mHex; }
    // A flag written as 0 or 1.
    bool IsTrue() const { return mValue != 0.0f; }
    // The value cut to an integer; values out of the int32 range (and NaN) give INT32_MIN, as the
    // original platform's conversion did.
    int32_t GetInt() const;
    // Looks the text up as a constant of the module's type; true and the numbers set when found.
    bool ResolveConstant(const cModule* module);
    void SetConstant(int32_t value);

  private:
    void ReadNumbers();

    cString mText;
    float mValue = 0.0f;
    uint32_t mHex = 0;
};

// A parsed line handed to cModule::ExecuteCommand, or a registered command whose cSearchable name is
// its lookup key (type, "/", name) and whose arguments are the defaults.
class cCommand : public cSearchable
{
  public:
    cCommand() = default;
    cCommand(const cCommand&) = delete;
    cCommand& operator=(const cCommand&) = delete;
    ~cCommand() override;

    // Sets the fields, the name to "<NULL>", drops old arguments and tokenizes text (up to a NUL).
    void Parse(int32_t id, bool isSystem, const cString& type, const cString& text);
    void Parse(int32_t id, bool isSystem, const cString& type, const char* text, int32_t length);
    // Takes flag, name, type and id from the registered command and appends its defaults for the
    // missing trailing arguments; extra arguments stay.
    void ApplyTemplate(const cCommand& registered);
    // Resolves every argument naming a constant of the module's type.
    void ResolveConstants(const cModule* module);
    // False while no token was found.
    bool HasName() const { return !mName.IsEqualText("<NULL>"); }
    void ClearArguments() { mArgCount = 0; }

    int32_t GetArgumentCount() const { return mArgCount; }
    // i must be below the count.
    cCommandArg* GetArgument(int32_t i) const { return mArgs.At(i); }
    int32_t GetId() const { return mId; }
    bool IsSystem() const { return mIsSystem; }
    const cString& GetType() const { return mType; }
    // The command word (the cSearchable name is the lookup key of a registered command).
    const cString& GetCommandName() const { return mName; }
    // The command text as written, without the module path.
    const cString& GetText() const { return mText; }

    // The text as one token that reads back exactly as the text: in double quotes when that is
    // enough, otherwise in the escaped form. Script writers quote every free text with it.
    static cString QuoteText(const cString& text);

  private:
    // A new or recycled argument at the end.
    cCommandArg& AppendArgument();
    void Tokenize(const char* text, int32_t length);

    bool mIsSystem = false;
    int32_t mId = 0;
    cString mType;
    cString mName;
    cString mText;
    // Owned. Arguments past the count are kept for the next parse of this command.
    cArray<cCommandArg*> mArgs{16};
    int32_t mArgCount = 0;
};
