// PreviewLevelDataTest.cpp -- each power-up preview level drops its power-up and shows it acting
#include "AutoPlayLevel.h"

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
    // Orbels the power-up collects at the least while the level plays.
    int32_t collected;
};
} // namespace

// The drop falls by itself, acts on the small field, and the preview leads back to the episode choice.
TEST_F(PreviewLevelDataTest, EachPreviewDropsItsPowerUpAndShowsItActing)
{
    const Preview previews[] = {
        {"level_p_01", 8}, // the beam clears the orbels level with it
        {"level_p_02", 6}, // lightning strikes
        {"level_p_03", 3}, // the swapped orbel completes a match
        {"level_p_04", 5}, // the bomb's disc
        {"level_p_05", 5}, // the ghost's column
        {"level_p_07", 8}, // every orbel of the touched colour
    };
    for (const Preview& preview : previews)
    {
        SCOPED_TRACE(preview.name);
        leveltest::gTicks = 4711;
        links.calls.clear();
        links.page = 16;
        level->Load(preview.name, false);
        level->StartScene();
        bool dropSeen = false, armed = false;
        std::set<const ceOrbel*> collected;
        for (int32_t frame = 0; frame < 60 * 12 && links.Calls("SetPage").empty(); ++frame)
        {
            Frame();
            // The end sequence clears the field by itself 1.5 s in.
            if (cLevelPlayTestAccess::EndTimer(*level) > 1.4f)
                continue;
            for (int32_t i = 0; i < level->GetChildCount(); ++i)
                if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level->GetChild(i)))
                {
                    if (orbel->IsDrop())
                    {
                        dropSeen = true;
                        armed = armed || orbel->IsArmed();
                    }
                    else if (orbel->IsCollecting())
                        collected.insert(orbel);
                }
        }
        EXPECT_TRUE(dropSeen);
        EXPECT_TRUE(armed);
        EXPECT_GE(int32_t(collected.size()), preview.collected);
        EXPECT_EQ(links.Calls("SetPage"), std::vector<std::string>{"SetPage 22 16"});
    }
}
