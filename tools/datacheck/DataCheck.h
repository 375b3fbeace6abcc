// DataCheck.h -- the checks of the built data: names that must resolve, script line ends, files both
// loose and packed, level names and what level scripts run while they are read
#pragma once
#include <string>
#include <vector>

#include "DataFiles.h"

// One script line as the game reads it: its number in the file and its command word and arguments.
struct ScriptLine
{
    int number = 0;
    std::string text;
    std::string command;
    std::vector<std::string> args;
    // The line addresses another module through a path ("a/b/command ...").
    bool hasPath = false;

    // Argument i, or the fallback when the line gives fewer.
    const std::string& Arg(size_t i, const std::string& fallback) const
    {
        return i < args.size() ? args[i] : fallback;
    }
};

// Splits a line into its command word and arguments with the engine's tokenizer.
ScriptLine ParseScriptLine(int number, const std::string& text);
// The last "sp" line that sets the property, or null.
const ScriptLine* PropertyLine(const std::vector<ScriptLine>& lines, const std::string& property);

// Each problem belongs to one rule, so that a build can report a rule's problems without failing:
// "missing-<kind>" (a name that does not resolve), "line-ends", "loose-and-packed", "level-names",
// "script-lines" (what a level script runs while it is read) and "forms" (the rest of what a script
// must hold).
struct Problem
{
    std::string rule;
    std::string where; // "file:line"
    std::string text;
};

class DataCheck
{
  public:
    explicit DataCheck(const DataFiles& files) : mFiles(files) {}

    // Every script in the pak and loose, and every file both loose and packed.
    void CheckData();
    // A list of the names the code gives (see NameList.cpp).
    void CheckNameList(const std::string& path);

    const std::vector<Problem>& Problems() const { return mProblems; }

    // Records a problem unless the name resolves.
    void Need(NameKind kind, const std::string& name, const std::string& where);
    void Report(const std::string& rule, const std::string& where, const std::string& text)
    {
        mProblems.push_back({rule, where, text});
    }
    const DataFiles& Files() const { return mFiles; }

  private:
    // The file's lines split at LF, CR LF taken off; every line ending in a bare LF is reported.
    std::vector<ScriptLine> ReadScript(const std::string& name, bool loose);
    void CheckScript(const std::string& name, bool loose);
    void CheckOrbelKind(const std::string& kind, const std::vector<ScriptLine>& lines,
                        const std::string& file, bool loose);
    void CheckTileKind(const std::string& kind, const std::vector<ScriptLine>& lines, const std::string& file,
                       bool loose);
    void CheckDefinition(const std::vector<ScriptLine>& lines, const std::string& file, bool loose);
    void CheckStartScript(const std::vector<ScriptLine>& lines, const std::string& file, bool loose);
    // Level and layout scripts (LevelScripts.cpp).
    void CheckLevelScript(const std::string& level, const std::vector<ScriptLine>& lines,
                          const std::string& file, bool loose);
    void CheckLayoutScript(const std::string& layout, const std::vector<ScriptLine>& lines,
                           const std::string& file, bool loose);
    void CheckLevelCommand(const ScriptLine& line, const std::string& where, int scriptDepth);

    const DataFiles& mFiles;
    std::vector<Problem> mProblems;
};

// Why the level name breaks the naming rules of levels, or empty when it keeps them.
std::string LevelNameProblem(const std::string& name);
