// cProfile.h -- a player profile: progress, coins, options and level and achievement states
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "kernel/cModule.h"
#include "kernel/cNamedList.h"
#include "kernel/cString.h"

class cCommand;

// Kept in the user folder as "profile<N>.vsc" with an integrity value over what it holds. The
// values are the module's properties (PlayerName, SFXVolume, StarCoins, Episode0 ... Safe); the file
// is read back as data: only its own lines (level and achievement states, property lines of the
// profile) are taken, every other line is refused.
class cProfile : public cModule
{
  public:
    // One level's stars, or one achievement's state, by name.
    class cLevelState : public cSearchable
    {
      public:
        cLevelState(const cString& name, int32_t value) : cSearchable(name), mValue(value) {}
        int32_t GetValue() const { return mValue; }
        void SetValue(int32_t value) { mValue = value; }

      private:
        int32_t mValue;
    };
    using cAchievementState = cLevelState;

    cProfile();
    ~cProfile() override;

    // "SetLevelState" and "SetAchievementState".
    void ExecuteCommand(cCommand* command) override;

    // Resets, takes the file name as the profile's name and reads the file; a missing file is saved
    // at once with the defaults. False when the file failed its integrity check: the profile is then
    // reset and saved, the game's corrupted-profile flag set, and the rejected file kept beside it
    // first as the newest of its numbered copies ("<name>.vsc.bad", ".bad1" ... ".bad9", the last ten
    // kept; a slot that a folder or a read-only file holds is passed over, and with no slot left the
    // copy keeps a fresh name "<name>.vsc.bad-" and 12 hexadecimal digits; copies under fresh names
    // count among the kept ones, so that there are never more than the slots can take, or ten when
    // none can). Until that copy is on disk the file is never saved over. A read ended by a quit request,
    // or a file that is there but cannot be read, leaves the profile reset and its file as it is.
    bool Load(const cString& fileName);
    // Takes the values and states of listed, a profile that read the same file when no profile had
    // been saved since, so that the file is not read a second time. False, nothing changed, when
    // listed may no longer match its file (or its read was not whole); Load is then needed.
    bool TakeCopyOf(cProfile& listed);
    // Stores the integrity value and writes the file; false, logged, when the write failed, when the
    // file was not read whole, or when a rejected file still cannot be kept (tried again first).
    bool Save();
    // Every property to its default but PlayerName, IsRated, ZenCoinsLeft and IsLiked; no level or
    // achievement states; Safe sealed over the result.
    void Reset();

    // Stars of the level (0 = not finished); a missing state is created with 0.
    int32_t GetLevelState(const cString& level);
    void SetLevelState(const cString& level, int32_t value);
    // Sets the stored value only when it is lower.
    void RaiseLevelState(const cString& level, int32_t value);
    // "achievement" + two digits: 0 not earned, 1 earned and unseen, 2 seen; created with 0.
    int32_t GetAchievementState(const cString& name);
    void SetAchievementState(const cString& name, int32_t value);

    // The 16 capital letters that seal the covered values (see the source for the construction).
    cString ComputeIntegrityValue();
    // The key of the integrity value, for every profile of the process.
    static constexpr uint64_t kDefaultIntegrityKey0 = 0x5469646577796e21ull;
    static constexpr uint64_t kDefaultIntegrityKey1 = 0x70726f66696c6573ull;
    static void SetIntegrityKey(uint64_t k0, uint64_t k1);
    static void GetIntegrityKey(uint64_t& k0, uint64_t& k1);

    // "profile0": the file's name without folder and extension.
    const cString& GetFileName() const { return mFileName; }
    // "@MorvaneGames\Tidewyn\" + file name + ".vsc".
    cString GetFilePath() const;
    const cNamedList& GetLevelStates() const { return mLevelStates; }
    const cNamedList& GetAchievementStates() const { return mAchievementStates; }

  private:
    // A line of a profile file: a state line, or a property line for one of the profile's own
    // properties.
    bool IsProfileLine(const cCommand& line) const;
    // Copies the rejected file to its numbered copies; true when the copy is on disk (or the file
    // held nothing), logged either way.
    bool KeepDamagedFile();
    // Cuts a player name and drops the states whose names pass the bound of NameLength.h, logged:
    // no one types them, and each save would write them again.
    void BoundNames();
    void StageState(bool level, const cString& name, int32_t value);
    // Moves the states read from a file into the lists, in name order.
    void TakeStagedStates();

    cString mFileName;
    bool mFileUnread = false;        // a quit request ended the read, or the file does not read
    bool mDamagedFileUnkept = false; // the file failed its check and no copy of it is on disk yet
    bool mStagingStates = false;     // a file is being read
    uint64_t mReadAtSave = ~0ull;    // the count of profile saves when the file was last read
    std::map<std::string, int32_t> mStagedLevelStates;
    std::map<std::string, int32_t> mStagedAchievementStates;
    cNamedList mLevelStates;       // owns its records
    cNamedList mAchievementStates; // owns its records
};
