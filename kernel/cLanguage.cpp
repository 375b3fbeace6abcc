// cLanguage.cpp -- loading the language texts and the character map, and looking them up
#include "kernel/cLanguage.h"

#include <cstring>

#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"

namespace
{
// Gives the messages of this unit the interpreter's name and type, since its functions are static
// and have no module of their own to log as.
void LogAsInterpreter(int32_t level, const cString& text)
{
    Log(level, text, "Interpreter", "INTERPRETER");
}
} // namespace

cString cLanguage::TextFileName(int32_t language)
{
    return "scripts/lang" + cString::FromInt(language, 1) + ".vln";
}

cString cLanguage::CharFileName(int32_t language)
{
    return "scripts/lang" + cString::FromInt(language, 1) + "_chars";
}

void cLanguage::Load(cInterpreter& interpreter, int32_t language, cNamedList& texts, cNamedList& chars)
{
    // 1. The text file, from the data folder or the pak.
    cString textName = TextFileName(language);
    // Open can hand back an object for a file that does not exist, so Exists is asked separately
    // below and Close runs in both cases. Without a file system the pointer stays null and Close
    // is skipped.
    cDataFile* file = gFileSystem ? gFileSystem->Open(textName) : nullptr;

    // 2. Both tables start empty.
    texts.DeleteAll();
    // Has to come before the character script runs: AddChar keeps the first value of a code, so
    // entries left from the previous language would win over the new ones.
    chars.DeleteAll();

    // 3. The character script addresses the interpreter's "char" command.
    interpreter.RunFile(CharFileName(language), &interpreter);

    // 4. The texts.
    if (file && file->Exists())
        ReadTexts(file->GetData(), file->GetSize(), texts);
    else
        LogAsInterpreter(2, "File '" + textName + "' not found.");

    // 5.
    if (file)
        gFileSystem->Close(file);
}

int32_t cLanguage::ReadTexts(const uint8_t* data, int32_t size, cNamedList& texts)
{
    if (!data || size <= 0)
        return 0;
    int32_t added = 0;
    cString id;
    bool haveId = false;
    int32_t pos = 0;
    while (pos < size)
    {
        // Skipping empties means an id cannot have an empty text: the bytes A NUL NUL B NUL Hi NUL
        // store B as the text of A, and Hi is left as an id without a text.
        if (data[pos] == 0)
        {
            ++pos;
            continue;
        }
        const void* nul = std::memchr(data + pos, 0, size_t(size - pos));
        int32_t end = nul ? int32_t(static_cast<const uint8_t*>(nul) - data) : size;
        cString piece(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end + 1;
        if (!haveId)
        {
            id = piece;
            haveId = true;
            continue;
        }
        // Cleared before the duplicate check, so the text of a repeated id is consumed with it and
        // the next string is read as an id again.
        haveId = false;
        if (texts.Find(id))
        {
            LogAsInterpreter(2, "TextID '" + id + "' is given twice. The first text is kept.");
            continue;
        }
        texts.Insert(new cTextData(id, piece));
        ++added;
    }
    return added;
}

cString cLanguage::FindText(const cNamedList& texts, const cString& id)
{
    if (id.IsEmpty())
        return cString();
    const cTextData* text = texts.FindAs<cTextData>(id);
    if (!text)
    {
        LogAsInterpreter(0, "TextID '" + id + "' not found");
        return cString();
    }
    return text->GetText();
}

void cLanguage::AddChar(cNamedList& chars, const cString& code, int32_t value)
{
    // A raised name would map some other code.
    if (chars.Find(code))
    {
        LogAsInterpreter(2, "Character '" + code + "' is given twice. The first value is kept.");
        return;
    }
    chars.Insert(new cInterpreter::cChar(code, value));
}

int32_t cLanguage::MapChar(const cNamedList& chars, int32_t code)
{
    char name[16];
    // Must match the spelling of the stored names: 65 looks up "0041". Codes above FFFF give more
    // digits, at most eight, which fits the buffer.
    FormatText(name, "%04X", uint32_t(code));
    const cInterpreter::cChar* entry = chars.FindAs<cInterpreter::cChar>(cString(name));
    return entry ? entry->GetValue() : 0;
}
