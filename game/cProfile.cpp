// cProfile.cpp -- a player's profile: settings that travel with the player, progress, level and
// achievement states, and its sealed profile file
#include "game/cProfile.h"

#include <iterator>
#include <string>
#include <string_view>

#include "game/IntegrityValue.h"
#include "game/UserFolder.h"
#include "game/cGame.h"
#include "kernel/DataScript.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"

enum
{
    kCmdSetLevelState = 0,
    kCmdSetAchievementState = 1,
};

const cCommandTemplate kProfileCommands[] = {
    {kCmdSetLevelState, "SetLevelState null 0 0 0"},
    {kCmdSetAchievementState, "SetAchievementState null 0"},
};

namespace
{
// Every property is a plain stored value (a negative id): the profile reads them where they live.
struct cPropertyRow
{
    const char* name;
    bool isString;
    float value;
    const char* text;
    bool keptByReset; // Reset leaves it as it is
};

// In the order they are written; Safe last, so that a file cut short always loses it.
const cPropertyRow kProperties[] = {
    {"PlayerName", true, 0.0f, "", true},
    {"PlayTime", false, 0.0f, nullptr, false},
    {"SFXVolume", false, 1.0f, nullptr, false},
    {"MusicVolume", false, 0.6f, nullptr, false},
    {"CustomCursors", false, 1.0f, nullptr, false},
    {"PowerUp0", false, 0.0f, nullptr, false},
    {"PowerUp1", false, 0.0f, nullptr, false},
    {"PowerUp2", false, 0.0f, nullptr, false},
    {"PowerUp3", false, 0.0f, nullptr, false},
    {"PowerUp4", false, 0.0f, nullptr, false},
    {"PowerUp5", false, 0.0f, nullptr, false},
    {"PowerUp6", false, 0.0f, nullptr, false},
    {"Episode0", false, 1.0f, nullptr, false},
    {"Episode1", false, 0.0f, nullptr, false},
    {"Episode2", false, 0.0f, nullptr, false},
    {"Episode3", false, 0.0f, nullptr, false},
    {"Episode4", false, 0.0f, nullptr, false},
    {"Episode5", false, 1.0f, nullptr, false},
    {"ColorBlind", false, 0.0f, nullptr, false},
    {"StarCoins", false, 0.0f, nullptr, false},
    {"IsRated", false, 0.0f, nullptr, true},
    {"ZenCounter", false, 0.0f, nullptr, false},
    {"MaxDepth", false, 0.0f, nullptr, false},
    {"DailyZenCompleted", false, 0.0f, nullptr, false},
    {"LastZenDate", true, 0.0f, "never", false},
    {"ZenCoinsLeft", false, 0.0f, nullptr, true},
    {"IsLiked", false, 0.0f, nullptr, true},
    {"PromoShown", false, 0.0f, nullptr, false},
    // The in-progress save of a story or relaxed level (the game sets them, the menus read them).
    {"IsRelaxedLevelInProgress", false, 0.0f, nullptr, false},
    {"IsStoryLevelInProgress", false, 0.0f, nullptr, false},
    {"StoryOriginalLevelName", true, 0.0f, "", false},
    {"Safe", true, 0.0f, "", false},
};

const char* const kSafe = "Safe";

// The integrity key: a setting ("ProfileKey" in the settings file), this value unless the file says
// otherwise. It only makes a hand edit of a profile show; a changed key turns every profile sealed
// under the old one into a corrupted one.
uint64_t gIntegrityKey0 = cProfile::kDefaultIntegrityKey0;
uint64_t gIntegrityKey1 = cProfile::kDefaultIntegrityKey1;

bool IsSetProperty(const cString& name)
{
    return name.IsEqualText("sp") || name.IsEqualText("setproperty");
}

enum class Kept
{
    Nothing, // the file was empty
    Copied,
    Failed,
};

// Copies a file's bytes to another file. An empty file holds nothing to keep.
Kept CopyFile(const cString& from, const cString& to)
{
    cFileSystem* files = GetFileSystem();
    cDataFile* source = files->Open(from);
    Kept kept = Kept::Nothing;
    if (source->GetSize() > 0)
    {
        cDataFile* copy = files->Open(to);
        copy->FreeData();
        const bool written = copy->Write(source->GetSize(), source->GetData());
        kept = files->Close(copy) && written ? Kept::Copied : Kept::Failed;
    }
    files->Close(source);
    return kept;
}
} // namespace

cProfile::cProfile()
{
    SetType("PROFILE");
    SetPersist(true);
    if (NeedsCommands())
        AddCommands(kProfileCommands);
    // Written in key order, larger keys first: the table's order, Safe last.
    int32_t id = -1;
    int32_t key = int32_t(std::size(kProperties));
    for (const cPropertyRow& row : kProperties)
    {
        if (row.isString)
            RegisterStringProperty(id--, key--, row.name, row.text);
        else
            RegisterProperty(id--, row.value, key--, row.name);
    }
    Reset();
}

cProfile::~cProfile()
{
    mLevelStates.DeleteAll();
    mAchievementStates.DeleteAll();
}

void cProfile::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdSetLevelState:
        SetLevelState(command->GetArgument(0)->GetText(), command->GetArgument(1)->GetInt());
        break;
    case kCmdSetAchievementState:
        SetAchievementState(command->GetArgument(0)->GetText(), command->GetArgument(1)->GetInt());
        break;
    default:
        break;
    }
}

void cProfile::Reset()
{
    mLevelStates.DeleteAll();
    mAchievementStates.DeleteAll();
    for (const cPropertyRow& row : kProperties)
    {
        if (row.keptByReset || std::string_view(row.name) == kSafe)
            continue;
        if (row.isString)
            SetStringProperty(row.name, row.text);
        else
            SetProperty(row.name, row.value);
    }
    SetStringProperty(kSafe, ComputeIntegrityValue());
}

cString cProfile::GetFilePath() const
{
    return cString(kUserFolder) + mFileName + ".vsc";
}

bool cProfile::IsProfileLine(const cCommand& line) const
{
    const cString& name = line.GetCommandName();
    if (name.IsEqualText("SetLevelState") || name.IsEqualText("SetAchievementState"))
        return true;
    if (!IsSetProperty(name) || line.GetArgumentCount() < 1)
        return false;
    const cString& property = line.GetArgument(0)->GetText();
    return property.IsNotEqualText("Name") && FindProperty(property.CStr()) != nullptr;
}

bool cProfile::Load(const cString& fileName)
{
    Reset();
    mFileName = fileName;
    SetName(fileName);

    // Safe must come from the file itself: a file cut short before it fails the check.
    SetStringProperty(kSafe, cString());
    const int32_t lines =
        RunDataScript(GetFilePath(), this, [this](const cCommand& line) { return IsProfileLine(line); });
    if (lines < 0)
    {
        Reset();
        Save();
        return true;
    }
    if (ComputeIntegrityValue().IsEqual(GetStringProperty(kSafe)))
        return true;

    if (cGame* game = GetGame())
        game->SetProfileCorrupted(true);
    // The rejected file is kept beside the profile before anything overwrites it.
    const Kept kept = CopyFile(GetFilePath(), GetFilePath() + ".bad");
    Reset();
    if (kept == Kept::Failed)
    {
        Log(4, "Profile '" + mFileName +
                   "' failed its check and its file could not be kept; the file is left as it is.");
        return false;
    }
    if (kept == Kept::Copied)
        Log(2, "Profile '" + mFileName + "' failed its check and was reset; the old file is kept as '" +
                   mFileName + ".vsc.bad'.");
    Save();
    return false;
}

namespace
{
// One line per state in name order: the command, the quoted name, the value in decimal.
template <typename State>
void AppendStateLines(std::string& out, const cNamedList& states, const char* command)
{
    for (int32_t i = 0; i < states.Count(); ++i)
    {
        const State* state = states.AtAs<State>(i);
        out += command;
        out += ' ';
        out += cCommand::QuoteText(state->GetName()).CStr();
        out += ' ';
        out += cString::FromInt(state->GetValue(), 1).CStr();
        out += "\r\n";
    }
}

template <typename State> State* FindOrAddState(cNamedList& states, const cString& name)
{
    State* state = states.FindAs<State>(name);
    if (!state)
    {
        state = new State(name, 0);
        states.Insert(state);
    }
    return state;
}
} // namespace

// The integrity value: SipHash-2-4 under the integrity key over the covered lines exactly as Save
// writes them, CR LF ends included: every SetLevelState line in name order, then every property line
// of the profile's tree script but the one of Safe, in their written order. The 64-bit digest is
// written as 16 capital letters, one per nibble from the top, 'A' for 0 to 'P' for 15. The achievement
// lines are left out, so a hand edit of them passes. The numbers are the writer's own C-locale text,
// so a profile reads back to the same value whatever the locale.
cString cProfile::ComputeIntegrityValue()
{
    std::string covered;
    AppendStateLines<cLevelState>(covered, mLevelStates, "SetLevelState");
    const std::string properties = TreeToScript(cString(), false).CStr();
    const std::string safeLine = std::string("sp ") + cCommand::QuoteText(kSafe).CStr() + " ";
    for (size_t start = 0; start < properties.size();)
    {
        size_t end = properties.find("\r\n", start);
        end = end == std::string::npos ? properties.size() : end + 2;
        if (properties.compare(start, safeLine.size(), safeLine) != 0)
            covered.append(properties, start, end - start);
        start = end;
    }
    return DigestLetters(SipHash24(gIntegrityKey0, gIntegrityKey1, covered));
}

bool cProfile::Save()
{
    SetStringProperty(kSafe, ComputeIntegrityValue());
    std::string text;
    AppendStateLines<cLevelState>(text, mLevelStates, "SetLevelState");
    AppendStateLines<cAchievementState>(text, mAchievementStates, "SetAchievementState");
    text += TreeToScript(cString(), false).CStr();
    text += "\r\n";

    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cDataFile* file = files->Open(GetFilePath());
    file->FreeData();
    bool ok = file->Write(int32_t(text.size()), text.data());
    ok = files->Close(file) && ok;
    if (!ok)
    {
        Log(4, "Cannot save profile '" + mFileName + "'. The file could not be written.");
        return false;
    }
    Log(0, "Profile '" + mFileName + "' = '" + GetStringProperty("PlayerName") + "' saved.");
    return true;
}

int32_t cProfile::GetLevelState(const cString& name)
{
    return FindOrAddState<cLevelState>(mLevelStates, name)->GetValue();
}

void cProfile::SetLevelState(const cString& name, int32_t value)
{
    FindOrAddState<cLevelState>(mLevelStates, name)->SetValue(value);
}

void cProfile::RaiseLevelState(const cString& name, int32_t value)
{
    cLevelState* state = FindOrAddState<cLevelState>(mLevelStates, name);
    if (state->GetValue() < value)
        state->SetValue(value);
}

int32_t cProfile::GetAchievementState(const cString& name)
{
    return FindOrAddState<cAchievementState>(mAchievementStates, name)->GetValue();
}

void cProfile::SetAchievementState(const cString& name, int32_t value)
{
    FindOrAddState<cAchievementState>(mAchievementStates, name)->SetValue(value);
}

void cProfile::SetIntegrityKey(uint64_t k0, uint64_t k1)
{
    gIntegrityKey0 = k0;
    gIntegrityKey1 = k1;
}

void cProfile::GetIntegrityKey(uint64_t& k0, uint64_t& k1)
{
    k0 = gIntegrityKey0;
    k1 = gIntegrityKey1;
}
