// cProfile.h -- a player profile: progress, coins, options and level and achievement states
#pragma once
#include <cstdint>
#include "kernel/cModule.h"
#include "kernel/cString.h"

// Kept in the user folder as "profile<N>.vsc" with an integrity value over what it holds.
class cProfile : public cModule
{
  public:
    cProfile();
    ~cProfile() override;

    // Resets, takes the file name as the profile's name and reads the file; a missing file is saved
    // at once with the defaults. False when the file failed its integrity check.
    bool Load(const cString& fileName);
    // Stores the integrity value and writes the file; false when the write failed.
    bool Save();
    // Every property to its default; no level or achievement states.
    void Reset();

    // Stars of the level (0 = not finished); a missing state is created with 0.
    int32_t GetLevelState(const cString& level);
    void SetLevelState(const cString& level, int32_t value);
    // Sets the stored value only when it is lower.
    void RaiseLevelState(const cString& level, int32_t value);
    // "achievement" + two digits: 0 not earned, 1 earned and unseen, 2 seen; created with 0.
    int32_t GetAchievementState(const cString& name);
    void SetAchievementState(const cString& name, int32_t value);
};
