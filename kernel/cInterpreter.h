// cInterpreter.h -- the script interpreter: command tables, module paths, lines, files and groups
//
// A line is an optional module path, then a command and its arguments (grammar in cCommand.h):
//     sp Volume 0.5              the current module
//     */Level/Orbel3/kill        from the root ("*"), child by child
//     ../sp Name Main            from the current module's parent
// Segments are ended by '/' or '\'; the first blank ends the path. A line with a path or a target
// module never moves the current module for good. Commands are looked up under the current module's
// type first, then among the SYSTEM commands (enter/>, exit/<, terminate, echo, run, runifexists,
// listcommands/lc, listmodules/lm, root, listproperties/lp, setproperty/sp, printproperty/pp).
#pragma once
#include <cstdint>
#include <type_traits>

#include "kernel/cModule.h"
#include "kernel/cNamedList.h"
#include "kernel/cString.h"

class cCommand;
class cDataFile;

// One language text: its name is the text id.
class cTextData : public cSearchable
{
  public:
    cTextData(const cString& id, const cString& text) : cSearchable(id), mText(text) {}
    const cString& GetText() const { return mText; }

  private:
    cString mText;
};

// The language number (0 unless set).
extern int32_t gLanguage;

class cInterpreter : public cModule
{
  public:
    // One entry of the character map: its name is the code as four capital hexadecimal digits.
    class cChar : public cSearchable
    {
      public:
        cChar(const cString& code, int32_t value) : cSearchable(code), mValue(value) {}
        int32_t GetValue() const { return mValue; }

      private:
        int32_t mValue;
    };

    // Files started inside a file run directly (by "run", "runifexists" or any loader) nest at most
    // this deep.
    static const int32_t kMaxFileDepth = 8;
    // Files one top-level line (or one file run directly) may try to run in all (refused ones too),
    // nested or one after the other; beyond it the rest of the line's work is abandoned.
    static const int32_t kMaxFilesPerLine = 2048;
    // Asked between the lines of files; true abandons the files in progress (a quit request).
    using cStopCheck = bool (*)();
    static void SetStopCheck(cStopCheck check);
    // The stop check's answer now (false without one); readers of data files ask it between lines.
    static bool IsStopRequested();

    // Sets gInterpreter and registers the SYSTEM commands.
    cInterpreter();
    ~cInterpreter() override;

    // The interpreter's own command "char" (the character map).
    void ExecuteCommand(cCommand* command) override;

    // Registration; duplicates of a type and name are refused with a log line.
    void AddCommand(const cModule* module, int32_t id, const char* text);
    void AddSystemCommand(int32_t id, const char* text);
    void AddConstant(const cModule* module, int32_t value, const char* text);
    // The registered command of the parsed command's type and name, or null.
    const cCommand* FindCommand(const cCommand& command) const;
    const cCommand* FindCommand(const cString& type, const char* name) const;
    bool HasCommandsForType(const cString& type) const;
    bool HasConstantsForType(const cString& type) const;
    // The constant's value for the module's type, or -1 when there is none.
    int32_t FindConstant(const char* name, const cModule* module) const;
    const cNamedList& GetCommands() const { return mCommands; }

    // The group of that name, created on first request and kept while the interpreter lives.
    cGroup* GetGroup(const cString& name);
    // The group of that name when it exists, or null.
    cGroup* FindGroup(const char* name) const;

    // The root of the module tree ("*", "root"). Set by the application; until then the topmost
    // ancestor of the interpreter.
    cModule* GetRoot() const;
    void SetRoot(cModule* root) { mRoot = root; }
    cModule* GetCurrentModule() const { return mCurrent; }
    void SetCurrentModule(cModule* module) { mCurrent = module; }
    // Copies of the current module's type and name; empty while there is none.
    cString GetCurrentModuleType() const;
    cString GetCurrentModuleName() const;

    // The module a path names, by the rules of a line's path ("*", "..", names, '/' or '\' between),
    // starting from `from` or else the current module (the root while there is none); every segment
    // counts, the last one too. Null, silently, when a segment names nothing.
    cModule* FindModule(const char* path, cModule* from = nullptr) const;
    cModule* FindModule(const cString& path, cModule* from = nullptr) const
    {
        return FindModule(path.CStr(), from);
    }
    // Runs one line, with module (when given) as its target. True only for "terminate".
    bool ExecuteLine(cModule* module, const char* line);
    bool ExecuteLine(cModule* module, const cString& line) { return ExecuteLine(module, line.CStr()); }
    // Runs a script file (".vsc" is added to a name without extension), with module as the current
    // module meanwhile when given. False when the file was missing or refused.
    bool RunFile(const cString& name, cModule* module = nullptr);
    // How many nested script files are running (a file run directly is not counted).
    int32_t GetFileDepth() const { return mFileDepth; }

    // Language texts and the character map.
    void LoadLanguage();
    // The mapped code, or 0.
    int32_t MapChar(int32_t code) const;
    // The text of an id; logs and gives the empty text for an unknown id.
    cString FindText(const cString& id) const;
    // The text of id as held, or null when there is none (nothing logged).
    const cString* FindTextInPlace(const char* id) const;

    // Called by every module's destructor: the current module, saved ones and the root never name a
    // deleted module.
    void ForgetModule(const cModule* module);

  private:
    struct cSavedModule;
    class cLineScope;
    friend class cLineScope;

    // Moves selected along one path segment; false (logged when report) when it names nothing.
    bool Step(cModule*& selected, const char* segment, size_t length, bool report) const;
    void Register(cNamedList& list, cCommand* command, const char* what, int32_t level, const char* text);
    const cCommand* FindKeyed(const cNamedList& list, const cString& type, const char* name) const;
    bool HasKeysForType(const cNamedList& list, const cString& type) const;
    // Runs a SYSTEM command on the current module; true for "terminate".
    bool RunSystemCommand(const cCommand& command);
    void ListCommands(const cString& which);
    void ListModules();
    void ListProperties();
    void PrintProperty(const cString& name);
    void SetPropertyFromCommand(const cCommand& command);
    // The name a script file is opened under.
    static cString ScriptFileName(const cString& name);
    bool ScriptExists(const cString& name);
    // A file started inside another: counted against the depth.
    bool RunNested(const cString& name, cModule* module);
    // One more file tried by the top-level line; false (logged once) beyond the budget.
    bool SpendOnFile(const cString& name);
    bool RunCounted(const cString& name, cModule* module);
    void StartTopLevelWork();
    // The work of the line was abandoned (budget spent, or a quit request now).
    bool Abandoned();
    cCommand& LineCommand();

    cNamedList mCommands;
    cNamedList mConstants;
    cNamedList mGroupList;
    cModule* mCurrent = nullptr;
    int32_t mFileDepth = 0;
    int32_t mFilesRunning = 0;  // files in progress, the one run directly included
    int32_t mFilesThisLine = 0; // files started by the current top-level line
    bool mAbandoned = false;
    cNamedList mTexts;
    cNamedList mChars;
    cModule* mRoot = nullptr;
    // Current modules put aside by lines and files in progress, innermost first.
    cSavedModule* mSaved = nullptr;
    // One parsed command per nesting level of lines, reused from line to line.
    cArray<cCommand*> mLineCommands{16};
    int32_t mLineDepth = 0;
};

extern cInterpreter* gInterpreter;
cInterpreter* GetInterpreter();
// The language text of an id (see cInterpreter::FindText); empty without an interpreter or for an
// empty id.
cString GetText(const cString& id);
// The same text read in place, for texts shown each frame: GetText copies it. Empty as GetText is.
const cString& GetTextInPlace(const char* id);

// The language text of id used as a printf-style format whose only arguments are the texts given,
// through the bounded formatter (255 bytes): a conversion beyond them prints nothing and a number
// conversion prints its text. Without texts the language text shows as it stands, "%" and all.
template <typename... Texts> cString GetFormattedText(const cString& id, const Texts&... texts)
{
    static_assert((std::is_same_v<Texts, cString> && ...), "texts only");
    cString text = GetText(id);
    if constexpr (sizeof...(Texts) == 0)
        return text;
    else
        return cString::Format(text.CStr(), texts...);
}
