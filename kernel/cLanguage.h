// cLanguage.h -- the language tables: ".vln" texts and the character map, their loading and lookups
#pragma once
#include <cstdint>

#include "kernel/cNamedList.h"
#include "kernel/cString.h"

class cInterpreter;

// The interpreter keeps two named lists: the texts (cTextData, named by text id) and the character
// map (cInterpreter::cChar, named by the code as "%04X"). These operations fill and read them; their
// messages are the interpreter's.
//
// The ".vln" form: id NUL text NUL id NUL text NUL ..., no header; empty strings (extra NULs) are
// skipped, the non-empty strings alternate between id and text. A last string without its NUL ends
// at the end of the data; an id without a text at the end is dropped.
class cLanguage
{
  public:
    // "scripts/lang" + language + ".vln" and "scripts/lang" + language + "_chars".
    static cString TextFileName(int32_t language);
    static cString CharFileName(int32_t language);

    // Reloads both tables for the language: empties them, runs the character script on the
    // interpreter, then reads the text file (a missing one is logged and leaves the texts empty).
    static void Load(cInterpreter& interpreter, int32_t language, cNamedList& texts, cNamedList& chars);

    // Adds the pairs of ".vln" bytes to texts. A repeated id keeps its first text (logged), so no
    // text is ever stored under a raised name. Returns the number of texts added.
    static int32_t ReadTexts(const uint8_t* data, int32_t size, cNamedList& texts);
    // The text of the id; empty for an empty id, and for an unknown one after the log line
    // "TextID '<id>' not found".
    static cString FindText(const cNamedList& texts, const cString& id);

    // The "char" command: code as written (four capital hexadecimal digits to be found), value.
    // A repeated code keeps its first value (logged).
    static void AddChar(cNamedList& chars, const cString& code, int32_t value);
    // The value the code maps to, or 0.
    static int32_t MapChar(const cNamedList& chars, int32_t code);
};
