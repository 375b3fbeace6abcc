// NotchDropTest.cpp -- drops aimed into the notch of a locked pair of their own colour, on the live level
#include "AutoPlayLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kRadius = ceOrbel::kDefinedRadius;

// Two locked orbels of one colour side by side, close enough that a drop between them rests on both.
struct Notch
{
    int32_t colour = -1;
    float x = 0.0f;
    float y = 0.0f;
};

// Where the drops went: thrown off to a side (by more than a radius, matched or not), or kept in the
// notch, matched there or not.
struct Outcome
{
    int32_t left = 0, right = 0, stayed = 0, matched = 0;
    std::string lines;
};

class NotchDropTest : public autoplaytest::AutoPlayTest
{
  protected:
    std::vector<ceOrbel*> Orbels()
    {
        std::vector<ceOrbel*> out;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (ceOrbel* orbel = dynamic_cast<ceOrbel*>(level->GetChild(i)))
                if (!orbel->IsHeld() && !orbel->IsDead())
                    out.push_back(orbel);
        return out;
    }

    bool IsInPlay(const ceOrbel* drop)
    {
        const std::vector<ceOrbel*> orbels = Orbels();
        return std::find(orbels.begin(), orbels.end(), drop) != orbels.end();
    }

    // The notches of locked pairs of one colour with nothing a falling drop would meet above them.
    std::vector<Notch> Notches()
    {
        std::vector<Notch> notches;
        const std::vector<ceOrbel*> orbels = Orbels();
        for (const ceOrbel* a : orbels)
            for (const ceOrbel* b : orbels)
            {
                const cVector3 pa = a->GetLocalPosition(), pb = b->GetLocalPosition();
                if (!a->IsLocked() || !b->IsLocked() || a->GetColorIndex(false) < 0 ||
                    a->GetColorIndex(false) != b->GetColorIndex(false) || std::fabs(pa.y - pb.y) > 0.5f ||
                    pb.x <= pa.x || pb.x - pa.x > 2.0f * kRadius + 2.0f)
                    continue;
                const Notch notch{a->GetColorIndex(false), 0.5f * (pa.x + pb.x), pa.y};
                const bool clear = std::none_of(orbels.begin(), orbels.end(), [&](const ceOrbel* o) {
                    const cVector3 p = o->GetLocalPosition();
                    return p.y < notch.y - 1.0f && std::fabs(p.x - notch.x) < 2.0f * kRadius;
                });
                if (clear)
                    notches.push_back(notch);
            }
        return notches;
    }

    // Loads the level afresh and drops an orbel of the notch's colour at its middle, as a player does
    // once the level takes drops; follows it until it dissolves or leaves.
    void DropInto(const char* name, int32_t index, Outcome& outcome)
    {
        links = playtest::RecordingLinks();
        leveltest::gTicks = autoplaytest::SeedOf(0);
        level->SetPlayLinks(&links);
        level->Load(name, false);
        level->StartScene();
        const std::vector<Notch> notches = Notches();
        ASSERT_LT(index, int32_t(notches.size()));
        const Notch notch = notches[size_t(index)];
        links.pointer.x = notch.x + float(cLevel::GetVirtualWidth()) * 0.5f - 800.0f;
        for (int32_t f = 0; f < 60 * 8 && !(level->GetLoadedOrbel() && level->GetDropCooldown() == 0.0f &&
                                            cLevelPlayTestAccess::LevelTime(*level) > 2.0f);
             ++f)
            Frame();
        cLevelPlayTestAccess::SetLauncherOrbel(*level, notch.colour + 1);
        Frame();
        ceOrbel* drop = level->GetLoadedOrbel();
        ASSERT_NE(drop, nullptr);
        ASSERT_EQ(drop->GetLocalPosition().x, notch.x);
        level->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
        float x = notch.x;
        bool matched = false;
        for (int32_t f = 0; f < 60 * 4 && IsInPlay(drop) && !drop->IsDissolving(); ++f)
        {
            x = drop->GetLocalPosition().x;
            matched = matched || drop->IsCollecting();
            Frame();
        }
        const float dx = x - notch.x;
        const char* where = dx < -kRadius ? "left" : dx > kRadius ? "right" : matched ? "matched" : "stayed";
        (dx < -kRadius ? outcome.left : dx > kRadius ? outcome.right : matched ? outcome.matched : outcome.stayed)++;
        char line[160];
        std::snprintf(line, sizeof line, "  %s, notch at %.1f,%.1f: %s, %+.0f\n", name, notch.x, notch.y, where, dx);
        outcome.lines += line;
    }
};
} // namespace

// A drop falling straight into the notch of two locked orbels of its colour touches both at once and
// matches there. Its first contact answered must not throw it off to the side of the other.
TEST_F(NotchDropTest, ADropAtTheMiddleOfALockedPairsNotchMatchesThere)
{
    Outcome outcome;
    int32_t drops = 0;
    for (const char* name : {"level_1_06", "level_1_10", "level_1_15"})
    {
        level->Load(name, false);
        level->StartScene();
        const int32_t count = int32_t(Notches().size());
        for (int32_t i = 0; i < count; ++i, ++drops)
            DropInto(name, i, outcome);
    }
    std::printf("%d drops: left %d, right %d, stayed %d, matched %d\n%s", drops, outcome.left, outcome.right,
                outcome.stayed, outcome.matched, outcome.lines.c_str());
    // Four pairs in 1_06, three in 1_10 and four in 1_15.
    EXPECT_GE(drops, 10);
    EXPECT_EQ(outcome.left, 0) << outcome.lines;
    EXPECT_EQ(outcome.right, 0) << outcome.lines;
    EXPECT_EQ(outcome.matched, drops) << outcome.lines;
}
