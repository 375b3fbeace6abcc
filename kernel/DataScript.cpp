// DataScript.cpp -- a file of script lines read as data: only the lines its kind holds run
#include "kernel/DataScript.h"

#include "kernel/cCommand.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"

namespace
{
// The longest piece of a refused line that the warning quotes.
constexpr int32_t kQuotedLength = 40;
// Refused lines quoted one by one; the rest of a damaged file is only counted, so that a file of junk
// costs no flood of warnings (to the console and an attached editor alike).
constexpr int32_t kQuotedRefusals = 5;

// The interpreter reads a module path up to the first blank; a separator in that word is a path.
bool HasModulePath(const char* text)
{
    for (; *text && *text != ' ' && *text != '\t'; ++text)
    {
        if (*text == '/' || *text == '\\')
            return true;
    }
    return false;
}

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// The refused line as the warning shows it: cut short, control bytes as '?'.
cString Quoted(const cString& line)
{
    cString shown = line.Length() > kQuotedLength ? line.Left(kQuotedLength) + "..." : line;
    for (int32_t i = 0; i < shown.Length(); ++i)
    {
        if (static_cast<unsigned char>(shown.At(i)) < 0x20)
            shown.At(i) = '?';
    }
    return shown;
}

void LogUnquotedRefusals(cModule* module, const cString& fileName, int32_t refused)
{
    if (refused > kQuotedRefusals)
        module->Log(2, cString::FromInt(refused - kQuotedRefusals) + " more lines of '" + fileName +
                           "' refused.");
}
} // namespace

int32_t RunDataScript(const cString& fileName, cModule* module, const DataLineTest& accept)
{
    cFileSystem* files = GetFileSystem();
    cInterpreter* interpreter = GetInterpreter();
    if (!files || !interpreter || !module)
        return -1;
    cDataFile* file = files->Open(fileName);
    if (!file->Exists())
    {
        files->Close(file);
        return -1;
    }

    const cString shown = file->GetSystemPath();
    int32_t run = 0;
    int32_t number = 0;
    int32_t refused = 0;
    cCommand parsed;
    file->SetPosition(0);
    while (!file->IsAtEnd())
    {
        if (cInterpreter::IsStopRequested())
        {
            module->Log(2, "Reading of '" + shown + "' abandoned at line " + cString::FromInt(number + 1) +
                               ": the program is asked to quit.");
            LogUnquotedRefusals(module, shown, refused);
            files->Close(file);
            return kDataScriptStopped;
        }
        const cString line = file->ReadLine();
        ++number;
        const char* text = SkipBlanks(line.CStr());
        if (*text == 0)
            continue;
        bool ok = !HasModulePath(text);
        if (ok)
        {
            parsed.Parse(0, false, module->GetType(), text, int32_t(line.Length() - (text - line.CStr())));
            ok = parsed.HasName() && accept(parsed);
        }
        if (!ok)
        {
            if (++refused <= kQuotedRefusals)
                module->Log(2, "Line " + cString::FromInt(number) + " of '" + shown + "' refused: '" +
                                   Quoted(line) + "'.");
            continue;
        }
        interpreter->ExecuteLine(module, text);
        ++run;
    }
    LogUnquotedRefusals(module, shown, refused);
    files->Close(file);
    return run;
}
