// cLevelFiles.cpp -- level files: loading a level or its in-progress save, relaxed layouts, the save text
#include "game/cLevel.h"

#include <string>

#include "entities/ceGameEntity.h"
#include "game/UserFolder.h"
#include "game/WholeNumber.h"
#include "game/cProfile.h"
#include "graphics/ColorFunctions.h"
#include "kernel/cCommand.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"

namespace
{
const char kRelaxedLevel[] = "level_d_01";

// Background palette of the relaxed level.
const cColor kRelaxedPalette[] = {
    0xffc0c0c0, 0xffffd0a0, 0xffa0a0ff, 0xffa0d0ff, 0xffa0ffff, 0xffffa0ff,
    0xffd080ff, 0xffa0ffa0, 0xffd0ffa0, 0xffffa040, 0xffffa0a0,
};

// Children the save does not rebuild with SpawnSpecial.
const char* const kUnsavedTypes[] = {"PARTICLEHOLDER", "PROJECTILE", "TEXTHOLDER",
                                     "TILE",           "ORBEL",      "DETECTORSPHERE"};

bool IsSavedType(const cString& type)
{
    for (const char* unsaved : kUnsavedTypes)
        if (type.IsEqualText(unsaved))
            return false;
    return true;
}

void AppendLine(std::string& out, const cString& indent, const cString& line)
{
    out.append(indent.CStr());
    out.append(line.CStr());
    out.append("\r\n");
}

// A command line queued as a Script line; the quoting reads back as the very line.
void AppendScriptLine(std::string& out, const cString& indent, const cString& line)
{
    AppendLine(out, indent, "Script " + cCommand::QuoteText(line));
}

cString Hex8(cColor c)
{
    return cString::Format("%08x", c);
}

// A line split as the interpreter splits it: the module path (up to the last separator of the first
// word) and the command text after it.
struct SplitLine
{
    std::string path;
    std::string text;
};

SplitLine Split(const cString& line)
{
    const char* p = line.CStr();
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* end = p;
    const char* afterPath = p;
    for (; *end && *end != ' ' && *end != '\t'; ++end)
        if (*end == '/' || *end == '\\')
            afterPath = end + 1;
    return {std::string(p, afterPath), std::string(afterPath)};
}

bool IsWord(const cString& name, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (name.IsEqualText(w))
            return true;
    return false;
}

// The current profile's zen counter; without a current profile the level plays as a first visit.
float ZenCounter(cProfile* profile)
{
    return profile ? profile->GetProperty("ZenCounter") : 0.0f;
}

bool IsInside(const cModule* module, const cModule* level)
{
    for (; module; module = module->GetParent())
        if (module == level)
            return true;
    return false;
}
} // namespace

// Loading.

void cLevel::Load(const cString& name, bool fromSave)
{
    // 1.
    Reset();
    mLevelName = name;
    mFromSave = fromSave;
    if (fromSave)
    {
        // 2. The save, held to the level.
        RunSave(name);
        mLevelName = GetStringProperty("OriginalName");
    }
    else
    {
        // 3. The level script; a layout only on the live level.
        RunFile("scripts/levels/" + name);
        if (mInitialised)
        {
            if (name.IsEqualText(kRelaxedLevel))
                BuildRelaxedLayout(ZenCounter(mLinks->GetProfile()));
            else
                RunFile("scripts/layouts/" + name);
        }
        SetStringProperty("OriginalName", name);
    }
    // 4. A fresh level starts when its queued "start" is reached, whatever its script ran directly.
    mStarted = fromSave;
    if (fromSave)
        SetProperty("IsTimerStarted", 1.0f);
}

// The save lies in the player's folder and may have been edited, so each line is held to the level:
// the level's commands and property lines, and entering and leaving its own children (the form the
// generic writer gives game entities); other paths, files and the application's commands are refused.
void cLevel::RunSave(const cString& name)
{
    cFileSystem* files = GetFileSystem();
    cInterpreter* interpreter = GetInterpreter();
    if (!files || !interpreter)
        return;
    cString fileName = kUserFolder + name;
    if (!(fileName.Length() >= 4 && fileName.At(fileName.Length() - 4) == '.'))
        fileName = fileName + ".vsc";
    cDataFile* file = files->Open(fileName);
    if (!file->Exists())
    {
        Log(2, "File '" + file->GetSystemPath() + "' not found.");
        files->Close(file);
        return;
    }
    mReadingSave = true;
    cModule* current = this;
    // Depth of blocks entered on a child that was not there: their lines have nothing to act on.
    int32_t missingDepth = 0;
    file->SetPosition(0);
    while (!file->IsAtEnd())
    {
        const cString line = file->ReadLine();
        const SplitLine split = Split(line);
        cCommand command;
        command.Parse(0, false, cString(), cString(split.text.c_str()));
        if (!command.HasName())
            continue;
        const cString& word = command.GetCommandName();
        const bool enter = IsWord(word, {"enter", ">"});
        const bool exit = IsWord(word, {"exit", "<"});
        if (missingDepth > 0)
        {
            missingDepth += enter ? 1 : exit ? -1 : 0;
            continue;
        }
        // The target: the path walked from the current module, never out of the level.
        cModule* target = current;
        bool refused = false;
        size_t start = 0;
        for (size_t i = 0; i < split.path.size(); ++i)
        {
            if (split.path[i] != '/' && split.path[i] != '\\')
                continue;
            const std::string segment = split.path.substr(start, i - start);
            start = i + 1;
            if (segment.empty())
                continue;
            if (segment == "*" || (segment == ".." && target == this))
            {
                refused = true;
                break;
            }
            cModule* next =
                segment == ".." ? target->GetParent() : target->FindChild(segment.c_str(), segment.size());
            if (!next)
            {
                Log(2, "Submodule '" + cString(segment.c_str()) + "' not found.");
                refused = true;
                break;
            }
            target = next;
        }
        if (refused)
        {
            Log(2, "Cannot run save line '" + line + "'. It reaches outside the level.");
            continue;
        }
        // Entering and leaving the level's own children.
        if (enter || exit)
        {
            const cString childName =
                command.GetArgumentCount() > 0 ? command.GetArgument(0)->GetText() : cString("null");
            if (exit && target == this)
                Log(2, "Cannot run save line '" + line + "'. It reaches outside the level.");
            else if (exit)
                current = target->GetParent();
            else if (cModule* child = target->FindChild(childName))
                current = child;
            else
            {
                Log(2, "Submodule '" + childName + "' not found.");
                ++missingDepth;
            }
            continue;
        }
        // The target's own commands, and property lines other than its name.
        const bool own = interpreter->FindCommand(target->GetType(), word.CStr()) != nullptr;
        const bool property = IsWord(word, {"sp", "setproperty"}) && command.GetArgumentCount() > 0 &&
                              command.GetArgument(0)->GetText().IsNotEqualText("Name");
        if (!IsInside(target, this) || !(own || property))
        {
            Log(2, "Cannot run save line '" + line + "'. It is not a command of the level.");
            continue;
        }
        interpreter->ExecuteLine(target, split.text.c_str());
    }
    mReadingSave = false;
    files->Close(file);
}

bool cLevel::IsLevelLine(const cString& line, int32_t depth) const
{
    const SplitLine split = Split(line);
    if (!split.path.empty() || depth > cInterpreter::kMaxFileDepth)
        return false;
    cInterpreter* interpreter = GetInterpreter();
    cCommand command;
    command.Parse(0, false, GetType(), cString(split.text.c_str()));
    if (!command.HasName() || !interpreter)
        return false;
    const cCommand* registered = interpreter->FindCommand(GetType(), command.GetCommandName().CStr());
    if (!registered)
        return false;
    // A queued "Script" queues again when it runs: what it queues is held to the same rule.
    if (registered->GetId() == 0 && command.GetArgumentCount() > 0)
        return IsLevelLine(command.GetArgument(0)->GetText(), depth + 1);
    return true;
}

// The relaxed level's layout, drawn at random.

void cLevel::BuildRelaxedLayout(float zen)
{
    cInterpreter* interpreter = GetInterpreter();

    // 1.-3. Two numbered layouts; the second is drawn in any case.
    mLayoutRandom.SeedFromTickCount();
    int32_t a = 1 + int32_t(mLayoutRandom.Float(1.0f) * 40.0f);
    if (a > 40)
        a = 40;
    RunFile(cString::Format("scripts/layouts/level_a_%02d", a));
    const int32_t b = 1 + int32_t(mLayoutRandom.Float(1.0f) * 40.0f);
    if (zen >= 10.0f && b <= 20)
        RunFile(cString::Format("scripts/layouts/level_b_%02d", b));

    // 4. The background.
    SetStringProperty("ImageB", cString::Format("backgrounds/bg_ziraro2_0%d",
                                                1 + int32_t(mLayoutRandom.Float(1.0f) * 3.99f)));

    // 5.-6. K of the first N colours keep their weight.
    float colours = float(WholeNumber(zen * 0.1f)) + 4.0f;
    if (colours > 9.0f)
        colours = 9.0f;
    int32_t kept = int32_t(mLayoutRandom.Float(1.0f) * (colours - 3.0f) + 3.0f) + 1;
    const int32_t n = int32_t(colours) + 5 < 16 ? int32_t(colours) + 5 : 16;
    for (int32_t k = 0; k < n; ++k)
        mColourWeights[k] = 100.0f;
    while (kept < n)
    {
        const int32_t j = int32_t(mLayoutRandom.Float(1.0f) * 15.99f);
        if (mColourWeights[j] != 0.0f)
        {
            mColourWeights[j] = 0.0f;
            ++kept;
        }
    }

    // 7. One orbel of each colour, above the top of the playfield.
    for (int32_t k = 0; k < kColourCount; ++k)
    {
        if (mColourWeights[k] == 0.0f)
            continue;
        const int32_t y = int32_t(mRandom.Float(1.0f) * 448.0f - 512.0f);
        const int32_t x = int32_t(mRandom.Float(1.0f) * 1600.0f);
        if (interpreter)
            interpreter->ExecuteLine(this, cString::Format("addorbel orbel_%02d %d %d", k + 1, x, y));
    }

    // 8.-10. The palette.
    const int32_t p = int32_t(mLayoutRandom.Float(1.0f) * 11.0f);
    const cColor palette =
        p >= 0 && p < int32_t(std::size(kRelaxedPalette)) ? kRelaxedPalette[p] : 0xffffffff;
    const cColor bright = AddColorBrightness(palette, int32_t(mLayoutRandom.Float(1.0f) * 256.0f - 128.0f));
    SetStringProperty("ColorBright", cString::Format("%x", bright));
    const cColor dark = AddColorBrightness(bright, int32_t(mLayoutRandom.Float(1.0f) * 288.0f - 256.0f));
    SetStringProperty("ColorDark", cString::Format("%x", dark));
    const cColor bottom = AddColorBrightness(bright, int32_t(mLayoutRandom.Float(1.0f) * 352.0f - 256.0f));
    SetStringProperty("ColorBottom", cString::Format("%x", bottom));
}

// The in-progress save.

cString cLevel::TreeToScript(const cString& indent, bool withChildren)
{
    std::string out;
    // 1.-4. Music, rays, corner colours and the fade in.
    AppendScriptLine(out, indent, "startmusic");
    AppendScriptLine(out, indent,
                     "godrays " + cString::FromInt(mGodraysSwitch) + " " + Hex8(mGodrayColours[0]) + " " +
                         Hex8(mGodrayColours[1]) + " " + Hex8(mGodrayColours[2]) + " " +
                         Hex8(mGodrayColours[3]));
    AppendScriptLine(out, indent,
                     "cornercolors " + Hex8(mCornerColours[0]) + " " + Hex8(mCornerColours[1]) + " " +
                         Hex8(mCornerColours[2]) + " " + Hex8(mCornerColours[3]));
    AppendScriptLine(out, indent, "fade 00000000 3");
    // 5. The open wait.
    if (mWaitMode == kWaitTimed)
        AppendScriptLine(out, indent, "wait " + cString::FromFloat(mWaitTime, 1, 2));
    else if (mWaitMode == kWaitInteraction)
        AppendScriptLine(out, indent, "waituntilinteraction");
    else if (mWaitMode == kWaitForWin)
        AppendScriptLine(out, indent, "waitforwin");
    // 6. The queue, in order.
    for (int32_t i = 0; i < mPendingLines.Count(); ++i)
        AppendScriptLine(out, indent, *mPendingLines.At(i));
    // 7. The level's properties.
    out.append(cModule::TreeToScript(indent, false).CStr());
    // 8.-9. The game entities and their connections.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        auto* entity = dynamic_cast<ceGameEntity*>(child);
        if (!entity || !IsSavedType(child->GetType()))
            continue;
        const cVector3 at = child->GetLocalPosition();
        AppendLine(out, indent,
                   "SpawnSpecial " + cCommand::QuoteText(child->GetName()) + " " + child->GetType() + " " +
                       cCommand::QuoteText(entity->GetDefinition()) + " " + cString::FromFloat(at.x, 1, 2) +
                       " " + cString::FromFloat(at.y, 1, 2) + " " + cString::FromInt(entity->GetStage(), 1));
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        if (!dynamic_cast<ceGameEntity*>(child) || !IsSavedType(child->GetType()))
            continue;
        for (int32_t c = 0; c < child->GetOutgoingCount(); ++c)
            AppendLine(out, indent,
                       "Connect " + cCommand::QuoteText(child->GetName()) + " " +
                           cCommand::QuoteText(child->GetOutgoing(c)->GetName()));
    }
    // 10. The properties again, with the children the generic writer keeps.
    out.append(cModule::TreeToScript(indent, withChildren).CStr());
    return cString(std::string_view(out));
}
