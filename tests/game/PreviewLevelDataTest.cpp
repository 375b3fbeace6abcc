// PreviewLevelDataTest.cpp -- each power-up preview level drops its power-up and shows it acting
#include "AutoPlayLevel.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
class PreviewLevelDataTest : public autoplaytest::AutoPlayTest
{
};

struct Preview
{
    const char* name;
    // Orbels the power-up clears at the least while the level plays: collected and dissolving, as a
    // collected orbel that was locked is only released and stays.
    int32_t cleared;
    // Strikes or bounces the drop counts before it spends itself, for the power-ups that act again.
    int32_t steps;
};
} // namespace

// The drop falls by itself, acts on the small field, and the preview leads back to the episode choice.
TEST_F(PreviewLevelDataTest, EachPreviewDropsItsPowerUpAndShowsItActing)
{
    const Preview previews[] = {
        {"level_p_01", 8, 0},   // the beam clears the orbels level with it
        {"level_p_02", 6, 7},   // lightning strikes
        {"level_p_03", 3, 0},   // the swapped orbel completes a match
        {"level_p_04", 6, 0},   // the bomb's disc
        {"level_p_05", 7, 0},   // the ghost's column
        {"level_p_06", 10, 10}, // eleven bounces, each on another orbel of the box
        {"level_p_07", 9, 0},   // every orbel of the touched colour
    };
    for (const Preview& preview : previews)
    {
        SCOPED_TRACE(preview.name);
        leveltest::gTicks = 4711;
        links.calls.clear();
        links.page = 16;
        level->Load(preview.name, false);
        level->StartScene();
        // Spent: the drop dissolved or left by itself before the level cleared the field.
        bool dropSeen = false, armed = false, spent = false;
        int32_t steps = 0;
        std::set<const ceOrbel*> cleared;
        for (int32_t frame = 0; frame < 60 * 16 && links.Calls("SetPage").empty(); ++frame)
        {
            Frame();
            // The end sequence clears the field by itself 1.5 s in.
            if (cLevelPlayTestAccess::EndTimer(*level) > 1.4f)
                continue;
            bool dropHere = false;
            for (int32_t i = 0; i < level->GetChildCount(); ++i)
                if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level->GetChild(i)))
                {
                    if (orbel->IsDrop())
                    {
                        dropSeen = dropHere = true;
                        spent = spent || orbel->IsDissolving();
                        armed = armed || orbel->IsArmed();
                        steps = std::max(steps, orbel->GetPowerUpCounter());
                    }
                    else if (orbel->IsDissolving())
                        cleared.insert(orbel);
                }
            spent = spent || (dropSeen && !dropHere);
        }
        EXPECT_TRUE(dropSeen);
        EXPECT_TRUE(armed);
        EXPECT_TRUE(spent);
        EXPECT_GE(int32_t(cleared.size()), preview.cleared);
        EXPECT_EQ(steps, preview.steps);
        EXPECT_EQ(links.Calls("SetPage"), std::vector<std::string>{"SetPage 22 16"});
    }
}
