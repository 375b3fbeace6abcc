// profile.cpp -- fuzzes the profile reader and its integrity check: whatever loads saves and reads back
#include "FuzzSupport.h"
#include "game/cProfile.h"

namespace
{
bool SameStates(const cNamedList& a, const cNamedList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i)
    {
        const auto* x = a.AtAs<cProfile::cLevelState>(i);
        const auto* y = b.AtAs<cProfile::cLevelState>(i);
        if (x->GetName().IsNotEqual(y->GetName()) || x->GetValue() != y->GetValue())
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::GetServices();
    if (size > 1 << 16)
        return 0;
    std::error_code error;
    for (const fuzz::fs::directory_entry& entry : fuzz::fs::directory_iterator(fuzz::UserFolder(), error))
        fuzz::fs::remove_all(entry.path(), error);
    fuzz::WriteInput(fuzz::UserFolder() / "profile0.vsc", data, size);

    cProfile profile;
    profile.Load("profile0");
    // What was taken writes out sealed and reads back as the same profile.
    if (!profile.Save())
        __builtin_trap();
    cProfile again;
    if (!again.Load("profile0") || !SameStates(profile.GetLevelStates(), again.GetLevelStates()) ||
        !SameStates(profile.GetAchievementStates(), again.GetAchievementStates()) ||
        profile.TreeToScript(cString(), false).IsNotEqual(again.TreeToScript(cString(), false)))
        __builtin_trap();
    return 0;
}
