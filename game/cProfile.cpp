// cProfile.cpp -- a player's profile: settings that travel with the player, progress, level and
// achievement states, and its sealed profile file
#include "game/cProfile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/IntegrityValue.h"
#include "game/NameLength.h"
#include "game/UserFolder.h"
#include "game/cGame.h"
#include "kernel/DataScript.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFile.h"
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

// Profile saves of the process so far: a profile read when the count was the same still matches its
// file (only this copy of the program writes profiles).
uint64_t gProfileSaves = 0;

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

// Copies of rejected files: "<file>.bad", then "<file>.bad1" to "<file>.bad9", oldest first.
constexpr int32_t kKeptCopies = 10;

cString CopyName(const cString& path, int32_t slot)
{
    return path + ".bad" + (slot > 0 ? cString::FromInt(slot) : cString());
}

// The name a new copy is first written under ("<file>.bad-" and 12 hexadecimal digits) and, for
// ListFiles, the pattern of such names.
const char* const kFreshMark = ".bad-";
const char* const kFreshDigits = "????????????";
constexpr size_t kFreshDigitCount = 12;

std::string_view BytesOf(const cDataFile& file)
{
    return std::string_view(reinterpret_cast<const char*>(file.GetData()), size_t(file.GetSize()));
}

bool IsHexadecimal(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
}

// Keeps the file's bytes as the newest of its numbered copies, so that no copy replaces another.
// The new copy is first written under a fresh name of its own and flushed; only then do the kept
// copies move down over the slots that can take one (oldest first) and the new copy takes the slot
// after them. A copy under a fresh name that a start left (killed, or a move that failed) is a kept
// copy too, newer than those in the slots (the older of them by the time it was written): it moves
// into the slots with the others. As many copies are kept as there are slots that can take one (ten
// under fresh names when none can); the oldest beyond them are dropped before anything moves, and
// when one of them cannot be dropped, the new copy is not kept either. A copy that holds the very
// bytes already is kept as it is, and never dropped. Sets name to the copy's file name.
Kept KeepNumberedCopy(const cString& path, cString& name)
{
    cFileSystem* files = GetFileSystem();
    cDataFile* source = files->Open(path);
    const std::string bytes(BytesOf(*source));
    const cString base = source->GetSystemPath();
    files->Close(source);
    if (bytes.empty())
        return Kept::Nothing;

    cString same; // the system path of a copy that may move and holds the bytes already
    bool kept = false;
    // Looks at a copy: held, a file that may move or be dropped; free, nothing there to keep.
    auto look = [&](const cString& copyName, cString& systemPath, bool& held)
    {
        cDataFile* copy = files->Open(copyName);
        systemPath = copy->GetSystemPath();
        held = copy->IsOnDisk() && copy->IsWritable();
        const bool free = !copy->IsOnDisk() && copy->IsWritable();
        if (!kept && copy->IsLoaded() && BytesOf(*copy) == bytes)
        {
            kept = true;
            name = copyName;
            if (held)
                same = systemPath;
        }
        files->Close(copy);
        return free;
    };

    // The slots that can take a copy, as the system names them: free, or holding a copy that may move.
    // A folder, a read-only or unreadable file in a slot keeps it.
    std::vector<cString> slots;
    std::vector<cString> order; // the copies that may move or be dropped, oldest first
    for (int32_t slot = 0; slot < kKeptCopies; ++slot)
    {
        cString systemPath;
        bool held = false;
        if (look(CopyName(path, slot), systemPath, held) || held)
            slots.push_back(systemPath);
        if (held)
            order.push_back(systemPath);
    }
    std::vector<std::pair<int64_t, cString>> fresh; // when written, system path
    for (const std::string& file : cFile::List((base + kFreshMark + kFreshDigits).CStr()))
    {
        const std::string_view digits = std::string_view(file).substr(file.size() - kFreshDigitCount);
        cString systemPath;
        bool held = false;
        if (IsHexadecimal(digits))
            look(path + kFreshMark + cString(digits), systemPath, held);
        if (held)
            fresh.push_back({cFile::WrittenAt(systemPath), systemPath});
    }
    std::sort(fresh.begin(), fresh.end());
    for (const auto& copy : fresh)
        order.push_back(copy.second);

    const bool made = !kept;
    if (made)
    {
        if (!cFile::WriteNew(base + kFreshMark, bytes.data(), bytes.size(), name))
            return Kept::Failed;
        same = name;
        order.push_back(name);
    }
    // Only a copy under a fresh name has to move.
    if (fresh.empty() && !made)
        return Kept::Copied;

    // The oldest beyond the bound go first, the copy of these bytes never.
    const size_t bound = slots.empty() ? size_t(kKeptCopies) : slots.size();
    size_t excess = order.size() > bound ? order.size() - bound : 0;
    std::vector<cString> moving;
    for (const cString& copy : order)
    {
        if (excess == 0 || copy == same)
        {
            moving.push_back(copy);
            continue;
        }
        if (!cFile::Delete(copy))
        {
            // Kept beyond the bound, a new copy would make one more at every start.
            if (made)
                cFile::Delete(name);
            return made ? Kept::Failed : Kept::Copied;
        }
        --excess;
    }
    // Each move goes to a slot that is free or held a copy already moved down or dropped; a copy
    // that cannot move stops the rotation, as a later move could go over it. Those the slots do not
    // take keep their fresh names.
    for (size_t i = 0; i < moving.size() && i < slots.size(); ++i)
    {
        if (moving[i] == slots[i])
            continue;
        if (!cFile::Rename(moving[i], slots[i]))
            break;
        if (moving[i] == same)
            name = slots[i];
    }
    return Kept::Copied;
}

// The file is there but cannot be read (the file layer has logged why).
bool IsUnreadable(const cString& name)
{
    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cDataFile* file = files->Open(name);
    const bool unreadable = file->IsUnreadable();
    files->Close(file);
    return unreadable;
}

// The file name after the last folder separator.
cString LastPart(const cString& path)
{
    int32_t start = path.Length();
    while (start > 0 && path.At(start - 1) != '\\' && path.At(start - 1) != '/')
        --start;
    return path.Tail(start);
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
    case kCmdSetAchievementState:
    {
        const bool level = command->GetId() == kCmdSetLevelState;
        const cString& name = command->GetArgument(0)->GetText();
        const int32_t value = command->GetArgument(1)->GetInt();
        // While a file is read the states gather in a map: an insert per line into the sorted
        // lists would move every later state, quadratic in a long file.
        if (mStagingStates)
            StageState(level, name, value);
        else if (level)
            SetLevelState(name, value);
        else
            SetAchievementState(name, value);
        break;
    }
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
    mFileUnread = false;
    mDamagedFileUnkept = false;

    // Safe must come from the file itself: a file cut short before it fails the check.
    SetStringProperty(kSafe, cString());
    mStagingStates = true;
    const int32_t lines =
        RunDataScript(GetFilePath(), this, [this](const cCommand& line) { return IsProfileLine(line); });
    mStagingStates = false;
    TakeStagedStates();
    if (lines == kDataScriptStopped)
    {
        // Only part of the file was read: it is neither judged nor saved over.
        Reset();
        BoundNames();
        mFileUnread = true;
        return true;
    }
    if (lines < 0)
    {
        // Only a missing file is made anew: one that is there but cannot be read is never saved over.
        Reset();
        mFileUnread = IsUnreadable(GetFilePath());
        if (!mFileUnread)
            Save();
        mReadAtSave = gProfileSaves;
        return true;
    }
    if (ComputeIntegrityValue().IsEqual(GetStringProperty(kSafe)))
    {
        // Judged as written: only a profile that passed is cut down, so nothing of it is lost.
        BoundNames();
        mReadAtSave = gProfileSaves;
        return true;
    }

    if (cGame* game = GetGame())
        game->SetProfileCorrupted(true);
    // The rejected file is kept beside the profile before anything overwrites it: until a copy is
    // on disk, every save leaves the file as it is (Save tries the copy again first).
    Reset();
    mDamagedFileUnkept = true;
    Save();
    mReadAtSave = gProfileSaves;
    return false;
}

bool cProfile::TakeCopyOf(cProfile& listed)
{
    if (listed.mFileUnread || listed.mReadAtSave != gProfileSaves)
        return false;
    Reset();
    mFileName = listed.mFileName;
    SetName(mFileName);
    mFileUnread = false;
    mDamagedFileUnkept = listed.mDamagedFileUnkept;
    mReadAtSave = listed.mReadAtSave;
    for (const cPropertyRow& row : kProperties)
    {
        if (row.isString)
            SetStringProperty(row.name, listed.GetStringProperty(row.name));
        else
            SetProperty(row.name, listed.GetProperty(row.name));
    }
    // In name order each copy goes to the end of its list.
    auto copy = [](const cNamedList& from, cNamedList& to)
    {
        for (int32_t i = 0; i < from.Count(); ++i)
        {
            const cLevelState* state = from.AtAs<cLevelState>(i);
            to.Insert(new cLevelState(state->GetName(), state->GetValue()));
        }
    };
    copy(listed.mLevelStates, mLevelStates);
    copy(listed.mAchievementStates, mAchievementStates);
    return true;
}

void cProfile::BoundNames()
{
    const cString& player = GetStringProperty("PlayerName");
    if (IsOverlongName(player))
    {
        Log(2, "Player name '" + ShownName(player) + "' of profile '" + mFileName + "' is longer than " +
                   cString::FromInt(kMaxNameLength) + " bytes. It is cut.");
        SetStringProperty("PlayerName", CutName(player));
    }
    int32_t dropped = 0;
    // The list is built again from the states it keeps, in their order: each goes to its end, and no
    // removal moves all those after it.
    auto drop = [&dropped](cNamedList& states)
    {
        int32_t first = 0;
        while (first < states.Count() && !IsOverlongName(states.At(first)->GetName()))
            ++first;
        if (first == states.Count())
            return;
        std::vector<cSearchable*> kept;
        for (int32_t i = 0; i < states.Count(); ++i)
        {
            cSearchable* state = states.At(i);
            if (IsOverlongName(state->GetName()))
            {
                delete state;
                ++dropped;
            }
            else
                kept.push_back(state);
        }
        states.Clear();
        for (cSearchable* state : kept)
            states.Insert(state);
    };
    drop(mLevelStates);
    drop(mAchievementStates);
    if (dropped > 0)
        Log(2, cString::FromInt(dropped) + " level or achievement state(s) of profile '" + mFileName +
                   "' dropped: their names are longer than " + cString::FromInt(kMaxNameLength) + " bytes.");
}

bool cProfile::KeepDamagedFile()
{
    cString copy;
    const Kept kept = KeepNumberedCopy(GetFilePath(), copy);
    if (kept == Kept::Failed)
    {
        Log(4, "Profile '" + mFileName +
                   "' failed its check and its file could not be kept; the file is left as it is.");
        return false;
    }
    mDamagedFileUnkept = false;
    if (kept == Kept::Copied)
        Log(2, "Profile '" + mFileName + "' failed its check and was reset; the old file is kept as '" +
                   LastPart(copy) + "'.");
    return true;
}

void cProfile::StageState(bool level, const cString& name, int32_t value)
{
    (level ? mStagedLevelStates : mStagedAchievementStates)[std::string(name.View())] = value;
}

void cProfile::TakeStagedStates()
{
    // In name order each state goes to the end of its list: no insertion moves the others.
    auto take = [](std::map<std::string, int32_t>& staged, cNamedList& states)
    {
        for (const auto& [name, value] : staged)
        {
            const cString key{std::string_view(name)};
            cLevelState* state = states.FindAs<cLevelState>(key);
            if (!state)
            {
                state = new cLevelState(key, 0);
                states.Insert(state);
            }
            state->SetValue(value);
        }
        staged.clear();
    };
    take(mStagedLevelStates, mLevelStates);
    take(mStagedAchievementStates, mAchievementStates);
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
    if (mFileUnread)
    {
        Log(2, "Profile '" + mFileName + "' was not read whole; its file is left as it is.");
        return false;
    }
    if (mDamagedFileUnkept && !KeepDamagedFile())
        return false;
    BoundNames();
    SetStringProperty(kSafe, ComputeIntegrityValue());
    std::string text;
    AppendStateLines<cLevelState>(text, mLevelStates, "SetLevelState");
    AppendStateLines<cAchievementState>(text, mAchievementStates, "SetAchievementState");
    text += TreeToScript(cString(), false).CStr();
    text += "\r\n";

    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    ++gProfileSaves;
    mReadAtSave = gProfileSaves;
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
