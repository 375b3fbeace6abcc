// GameEntityBehaviourTest.cpp -- game entity rules: appearing, glints, held objects, bubbles, chests,
// oysters, collectibles, controls and the entities' borrowed bodies
#include "GameEntityTestSupport.h"

#include <algorithm>
#include <cmath>

#include "entities/EntitySprites.h"
#include "entities/ceDetectorSphere.h"
#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "scene/cPhysicsWorld.h"

namespace
{

// Runs game entities through simulated frames and checks what each kind does over time. SetUp
// writes the definition scripts, a test spawns entities from them by definition path, and Frames
// moves the clock on, so an assertion sees the state left by the frames before it. Delays, fades
// and chest contents are random draws from the level's generator: tests either read the drawn
// value back or reseed and repeat. Several tests lean on timers of other entities, such as a key's
// removal time setting when a chest opens.
class Behaviour : public entitytest::GameEntityTest
{
  protected:
    void SetUp() override
    {
        GameEntityTest::SetUp();
        // HiddenGroup selects the behaviour under test: 3 fades in, 17 is held back, 50 glints,
        // 100 is a key, 200 a chest, 300 an oyster and 101 a bubble item. Changing a number here
        // changes which rules the tests below exercise.
        Definition("hidden/snail", {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"hidden\"",
                                    "sp \"HiddenGroup\" 3", "sp \"Size\" 96"});
        Definition("hidden/held",
                   {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 17"});
        Definition("hidden/glint", {"sp \"Image\" \"particles/blob_01\"", "sp \"Type\" \"hidden\"",
                                    "sp \"HiddenGroup\" 50", "sp \"Size\" 48"});
        Definition("hidden/key",
                   {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 100"});
        Definition("hidden/chest", {"sp \"Image\" \"hidden/chest_a\"", "sp \"Type\" \"hidden\"",
                                    "sp \"HiddenGroup\" 200", "sp \"Size\" 160"});
        Definition("hidden/bare_chest", {"sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 200"});
        Definition("hidden/oyster", {"sp \"Image\" \"hidden/oyster_a\"", "sp \"Type\" \"hidden\"",
                                     "sp \"HiddenGroup\" 300", "sp \"Size\" 128"});
        Definition("hidden/bare_oyster", {"sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 300"});
        Definition("hidden/star",
                   {"sp \"Image\" \"controls/ho_star\"", "sp \"Type\" \"collectible\"", "sp \"Size\" 80"});
        // A chest may release any of these three, so each needs a definition. They can share one
        // picture because the tests tell them apart by definition path.
        for (const char* item : {"controls/ho_star", "controls/ho_hint", "controls/ho_starcoin"})
            Definition(item, {"sp \"Image\" \"controls/ho_star\"", "sp \"Type\" \"hidden\"",
                              "sp \"HiddenGroup\" 101", "sp \"Size\" 64"});
        Definition("controls/ho_bare", {"sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 101"});
        // The four controls have identical definitions, so their different effects can come only
        // from the definition path. They have no picture and act through their connections.
        Definition("controls/image_br", {"sp \"Type\" \"control\""});
        Definition("controls/image_ar", {"sp \"Type\" \"control\""});
        Definition("controls/image_spin", {"sp \"Type\" \"control\""});
        Definition("controls/image_ho_vollight", {"sp \"Type\" \"control\""});
        Definition("actors/plain", {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"actor\""});
    }
    cString Picture(ceGameEntity* e)
    {
        // Gives an empty name for a null entity, an entity without an image and an image without a
        // texture, so callers can compare names without checking first.
        const cTexture* t = e && e->GetImage() ? e->GetImage()->GetFirstTexture() : nullptr;
        return t ? t->GetName() : cString();
    }
    // The bubble items released into the level.
    std::vector<ceGameEntity*> Bubbles()
    {
        // With a start position of 0, rfind can match only at index 0, which makes it a prefix
        // test. The pointers are borrowed from the level and must not be used after its children
        // are deleted.
        std::vector<ceGameEntity*> found;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (auto* e = dynamic_cast<ceGameEntity*>(level->GetChild(i)))
                if (std::string(e->GetName().CStr()).rfind("bubble", 0) == 0)
                    found.push_back(e);
        return found;
    }
};

} // namespace

TEST_F(Behaviour, AHiddenObjectWaitsThenFadesIn)
{
    ceGameEntity* e = Spawn("snail", "hidden/snail", 400, 300);
    // Both times are random, so they are read back straight after spawning and the frame counts
    // below are worked out from them.
    const float delay = e->GetDelay();
    const float fade = e->GetFadeDuration();
    // The cast rounds down, so the clock stops at or just before the end of the delay: 1.27 s
    // gives 12 frames, or 1.2 s, and the object is still fully transparent.
    Frames(int(delay / 0.1f), 0.1f);
    EXPECT_EQ(e->GetState(), ceGameEntity::kAppearing);
    EXPECT_EQ(e->GetLightColor() >> 24, 0u);
    // Goes on to just past the middle of the fade. With a delay of 1.27 s and a fade of 4 s this
    // is 32 - 12 + 1 = 21 frames, ending at 3.3 s where the middle is 3.27 s. The alpha bounds are
    // wide because one frame is a tenth of the shortest fade.
    Frames(int((delay + fade / 2) / 0.1f) - int(delay / 0.1f) + 1, 0.1f);
    const uint32_t half = e->GetLightColor() >> 24;
    EXPECT_GT(half, 60u);
    EXPECT_LT(half, 200u);
    Frames(int(fade / 0.1f) + 2, 0.1f);
    EXPECT_EQ(e->GetState(), ceGameEntity::kShown);
    EXPECT_EQ(e->GetLightColor() >> 24, 0xFFu);
    // The image takes the light, scaled by brightness and opacity.
    e->SetBrightness(0.0f);
    // The frame gives the entity an update in which to pass the new brightness on to its image.
    // Black at alpha 0xFE, not 0xFF, shows that the scaling loses one step even at full opacity.
    Frames(1, 0.1f);
    EXPECT_EQ(e->GetImage()->GetColor() & 0x00FFFFFFu, 0u);
    EXPECT_EQ(e->GetImage()->GetColor() >> 24, 0xFEu);
    e->SetOpacity(0.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(e->GetImage()->GetColor() >> 24, 0u);
}

TEST_F(Behaviour, AGlintRestsBrightensAndDims)
{
    ceGameEntity* e = Spawn("glint", "hidden/glint", 400, 300);
    Frames(1, 0.1f);
    EXPECT_EQ(e->GetState(), ceGameEntity::kShown);
    Frames(1, 0.1f);
    // Shown at once, then resting faint for 5 to 20 s.
    EXPECT_EQ(e->GetState(), ceGameEntity::kWaiting);
    // The lower bound allows for one frame of 0.1 s already counted off the drawn wait.
    EXPECT_GE(e->GetDelay(), 5.0f - 0.1f);
    EXPECT_LT(e->GetDelay(), 20.0f);
    EXPECT_EQ(e->GetLightColor() >> 24, 0x20u);
    int frames = 0;
    // The limit of 300 frames is 30 s, longer than the longest wait of 20 s, so a glint that never
    // brightens fails the test instead of hanging it.
    while (e->GetState() == ceGameEntity::kWaiting && frames < 300)
        Frames(1, 0.1f), ++frames;
    EXPECT_EQ(e->GetState(), ceGameEntity::kBrightening);
    EXPECT_FLOAT_EQ(e->GetFadeDuration(), 2.0f);
    Frames(20, 0.1f);
    EXPECT_EQ(e->GetState(), ceGameEntity::kDimming);
    EXPECT_GE(e->GetLightColor() >> 24, 0xBEu);
    // Dimming also lasts 2 s. One frame more than the exact 20 absorbs the rounding of repeated
    // 0.1 s steps.
    Frames(21, 0.1f);
    EXPECT_EQ(e->GetState(), ceGameEntity::kWaiting);
    // The coloured glow pulses with the light.
    EXPECT_NE(e->GetGlow()->GetColor(), 0x00FFFFFFu);
}

TEST_F(Behaviour, HeldObjectsWaitForFewerThanTwoReleased)
{
    ceGameEntity* a = Spawn("a", "hidden/held", 100, 100);
    ceGameEntity* b = Spawn("b", "hidden/held", 200, 100);
    ceGameEntity* c = Spawn("c", "hidden/held", 300, 100);
    Frames(40, 0.1f);
    // Which of the three is held is not assumed. After 4 s two have been released, so exactly one
    // must still wait.
    const int waiting = int(a->IsWaiting()) + int(b->IsWaiting()) + int(c->IsWaiting());
    EXPECT_EQ(waiting, 1);
    ceGameEntity* held = a->IsWaiting() ? a : b->IsWaiting() ? b : c;
    // Picks one of the released objects: b when a is held, otherwise a. That leaves one released,
    // which is below the limit of two and lets the held one go.
    delete (held == a ? b : a);
    Frames(2, 0.1f);
    EXPECT_FALSE(held->IsWaiting());
}

TEST_F(Behaviour, AKeyOpensTheLastChestWhichReleasesBubbleItems)
{
    bool released = false;
    for (uint32_t seed = 1; seed < 40 && !released; ++seed)
    {
        // Whether a chest releases anything depends on the draws. Reseeding before the spawns
        // makes each round repeatable, and the loop ends at the first seed that yields an item.
        level->GetRandom() = cRandom(seed);
        ceGameEntity* first = Spawn("chest1", "hidden/chest", 500, 400);
        ceGameEntity* second = Spawn("chest2", "hidden/chest", 900, 400);
        ceGameEntity* key = Spawn("key", "hidden/key", 100, 100);
        key->StartRemoval();
        // A key takes 1 s to be removed, so 11 frames of 0.1 s carry it past its end, by which
        // time the chest has opened.
        Frames(11, 0.1f);
        EXPECT_TRUE(key->IsDead());
        // Only the one later in the group opens.
        EXPECT_EQ(Picture(first), "hidden/chest_a");
        EXPECT_EQ(Picture(second), "hidden/chest_b");
        for (ceGameEntity* item : Bubbles())
        {
            released = true;
            const std::string d = item->GetDefinition().CStr();
            EXPECT_TRUE(d == "controls/ho_star" || d == "controls/ho_hint" || d == "controls/ho_starcoin")
                << d;
            // Released items start with their timer at 6 s or later, which skips the stretch in
            // which a star placed by a script is kept out of sight.
            EXPECT_GE(item->GetInternalTimer(), 6.0f);
            EXPECT_NE(item->GetHighlight(), nullptr);
        }
        // An open chest stays open.
        const size_t before = Bubbles().size();
        second->OpenChest();
        EXPECT_EQ(Bubbles().size(), before);
        // Clears both chests, the key and any items, so that the next seed again finds just two
        // closed chests.
        level->DeleteAllChildren();
    }
    EXPECT_TRUE(released);
    // A chest without a picture, and a key with no chest, open nothing.
    Spawn("bare", "hidden/bare_chest", 500, 400)->OpenChest();
    EXPECT_TRUE(Bubbles().empty());
}

// A star a chest releases hovers near where it came out long enough for a player who did not expect
// it to see it and click it (eight seconds on screen, whatever the draws), then rises away.
TEST_F(Behaviour, AReleasedStarStaysOnScreenLongEnoughToBeClicked)
{
    int32_t stars = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        level->GetRandom() = cRandom(seed);
        // The lowest and the highest chests of our scenes.
        for (float y : {930.0f, 420.0f})
        {
            Spawn("chest", "hidden/chest", 1180, y);
            Spawn("key", "hidden/key", 300, 380)->StartRemoval();
            Frames(11, 0.1f);
            std::vector<ceGameEntity*> released;
            for (ceGameEntity* item : Bubbles())
                if (item->GetDefinition() == "controls/ho_star")
                    released.push_back(item);
            stars += int32_t(released.size());
            // Starts below any place on the screen, so the first frame replaces it. As y grows
            // downwards, the smallest y is the highest point reached.
            std::vector<float> lowest(released.size(), 2000.0f);
            for (int frame = 0; frame < 60 * 20; ++frame)
            {
                Frames(1);
                for (size_t i = 0; i < released.size(); ++i)
                {
                    const cVector3 at = released[i]->GetLocalPosition();
                    lowest[i] = std::min(lowest[i], at.y);
                    // The first 480 of the 1200 frames are the eight seconds in which the star
                    // must stay within the 1600 x 1200 screen. The remaining twelve give it time
                    // to leave through the top.
                    if (frame < 60 * 8)
                    {
                        EXPECT_GT(at.y, 0.0f) << "seed " << seed << ", chest at " << y << ", frame " << frame;
                        EXPECT_LT(at.y, 1200.0f) << "seed " << seed << ", frame " << frame;
                        EXPECT_GT(at.x, 0.0f) << "seed " << seed << ", frame " << frame;
                        EXPECT_LT(at.x, 1600.0f) << "seed " << seed << ", frame " << frame;
                    }
                }
                // Stops at the first failure, since one stray star would otherwise report again on
                // every following frame.
                if (::testing::Test::HasFailure())
                    return;
            }
            for (float top : lowest)
                EXPECT_LT(top, 0.0f) << "seed " << seed << ": it rises away in the end";
            level->DeleteAllChildren();
        }
    }
    // Not every chest releases a star, so this makes sure that the 60 openings gave enough of them
    // for the checks above to mean something.
    EXPECT_GT(stars, 10);
}

TEST_F(Behaviour, AnOysterOpensAndClosesByItself)
{
    ceGameEntity* e = Spawn("oyster", "hidden/oyster", 600, 500);
    ceGameEntity* bare = Spawn("bare", "hidden/bare_oyster", 700, 500);
    std::vector<std::string> pictures = {Picture(e).CStr()};
    // Runs for 120 s and notes a picture only when it changes, so the list reads closed, open,
    // closed however long each phase was drawn.
    for (int i = 0; i < 1200; ++i)
    {
        Frames(1, 0.1f);
        if (pictures.back() != Picture(e).CStr())
            pictures.push_back(Picture(e).CStr());
    }
    ASSERT_GE(pictures.size(), 3u);
    EXPECT_EQ(pictures[0], "hidden/oyster_a");
    EXPECT_EQ(pictures[1], "hidden/oyster_b");
    EXPECT_EQ(pictures[2], "hidden/oyster_a");
    EXPECT_EQ(bare->GetImage(), nullptr);
}

TEST_F(Behaviour, ACollectibleTouchedByAnOrbelFliesToTheCounter)
{
    level->GetTaskSlot(2) = {TaskSlot::kStars, TaskSlot::kActive, 1};
    ceGameEntity* star = Spawn("star", "hidden/star", 400, 300);
    ceDetectorSphere* detector = star->GetDetector();
    ASSERT_NE(detector, nullptr);
    // The sensor follows the entity (and takes its place in the world at its own next update).
    Frames(2);
    EXPECT_FLOAT_EQ(detector->GetPosition().x, 400.0f);
    auto* orbel = dynamic_cast<ceOrbel*>(level->SpawnEntity("orbel", "ORBEL"));
    ASSERT_NE(orbel, nullptr);
    orbel->SetPositionXYZ(410.0f, 300.0f, 0.0f);
    // The order matters: the orbel's update puts its body in place, the physics step finds the
    // contact with the sensor, and the next frame lets the star act on it.
    orbel->Update(0.005f, 0.0f);
    level->GetPhysicsWorld()->Step();
    Frames(1);
    EXPECT_TRUE(star->IsRemoving());
    EXPECT_EQ(star->GetDetector(), nullptr);
    EXPECT_TRUE(detector->IsDead());
    auto* spark = dynamic_cast<ceProjectile*>(level->FindChild("projectile"));
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->IsFlying());
    EXPECT_EQ(spark->GetKind(), ceProjectile::kSpark);
    // The removal lasts 1 s, and 61 default frames run just past it. The slot had one star to go,
    // so this one brings it to 0 and finishes the task.
    Frames(61);
    EXPECT_TRUE(star->IsDead());
    EXPECT_EQ(level->GetTaskSlot(2).state, TaskSlot::kDone);
    EXPECT_EQ(level->GetTaskSlot(2).target, 0);
}

TEST_F(Behaviour, ControlsActOnTheEntitiesConnectedToThem)
{
    ceGameEntity* br = Spawn("br", "controls/image_br", 800, 600);
    ceGameEntity* ar = Spawn("ar", "controls/image_ar", 800, 600);
    ceGameEntity* spin = Spawn("spin", "controls/image_spin", 800, 600);
    ceGameEntity* flicker = Spawn("flicker", "controls/image_ho_vollight", 800, 600);
    ceGameEntity* near = Spawn("near", "actors/plain", 896, 600);
    ceGameEntity* far = Spawn("far", "actors/plain", 800, 800);
    // A plain body, not a game entity, is connected to every control to check that they pass over
    // it.
    cBody* stone = new cBody();
    stone->AttachAs(level.get(), "stone");
    for (ceGameEntity* control : {br, ar, spin, flicker})
        control->ConnectTo(stone, false);
    br->ConnectTo(near, false);
    ar->ConnectTo(far, false);
    spin->ConnectTo(near, false);
    flicker->ConnectTo(far, false);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(near->GetBrightness(), 0.5f);
    // Right of the spin control: turned about its own origin, its place kept.
    EXPECT_NEAR(near->GetLocalMatrix().At(0, 1), std::sin(96.0f * 0.1f * 0.01f), 1e-5f);
    EXPECT_FLOAT_EQ(near->GetLocalPosition().x, 896.0f);
    EXPECT_GE(far->GetOpacity(), 0.0f);
    EXPECT_LE(far->GetOpacity(), 1.0f);
    // Two controls were setting the opacity of far, so only its range could be checked. With near
    // under a single one, the exact value is known.
    ar->DisconnectFrom(far, false);
    flicker->DisconnectFrom(far, false);
    ar->ConnectTo(near, false);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(near->GetOpacity(), 0.5f);
}

TEST_F(Behaviour, APausedFrameRunsOnlyPlacementAndDepth)
{
    ceGameEntity* e = Spawn("snail", "hidden/snail", 400, 300);
    Frames(3, 0.1f);
    const float t = e->GetInternalTimer();
    const int32_t state = e->GetState();
    e->SetPositionXYZ(400, 500, 0);
    // A frame time of zero is what pauses an entity. Its timer and state stand still, while z
    // still becomes -y, here -500.
    Frames(1, 0.0f);
    EXPECT_FLOAT_EQ(e->GetInternalTimer(), t);
    EXPECT_EQ(e->GetState(), state);
    EXPECT_FLOAT_EQ(e->GetLocalPosition().z, -500.0f);
}

TEST_F(Behaviour, BubbleItemsFloat)
{
    // A star placed by a script is held out of sight, then thrown below the screen.
    ceGameEntity* star = Spawn("star", "controls/ho_star", 400, 300);
    Frames(1, 0.1f);
    EXPECT_GE(star->GetLocalPosition().y, 1500.0f);
    // A released one rises from where it was released.
    ceGameEntity* risen = Spawn("risen", "controls/ho_hint", 400, 900);
    risen->SetInternalTimer(6.0f);
    Frames(10, 0.1f);
    EXPECT_NE(risen->GetLocalPosition().y, 900.0f);
    // A star coin off the top of the screen is gone.
    ceGameEntity* coin = Spawn("coin", "controls/ho_starcoin", 800, -250);
    coin->SetInternalTimer(6.0f);
    Frames(10, 0.1f);
    EXPECT_TRUE(coin->IsDead());
    // Without a picture a bubble item still floats and goes.
    ceGameEntity* bare = Spawn("bare", "controls/ho_bare", 800, 600);
    bare->StartRemoval();
    // Bubble items take 5 s to be removed, so 6 s is enough.
    Frames(60, 0.1f);
    EXPECT_TRUE(bare->IsDead());
    // While the level waits after a speech line, bubbles hold still.
    level->SetPaused(true);
    // Unlike a frame of zero length, time still passes here; the level's own pause flag is what
    // holds the bubble.
    const cVector3 at = risen->GetLocalPosition();
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(risen->GetLocalPosition().y, at.y);
    level->SetPaused(false);
}

// The sensor and the move target are borrowed: deleted first, they are forgotten.
TEST_F(Behaviour, BorrowedBodiesGoInEitherOrder)
{
    ceGameEntity* star = Spawn("star", "hidden/star", 400, 300);
    delete star->GetDetector();
    EXPECT_EQ(star->GetDetector(), nullptr);
    Frames(3);
    ceGameEntity* other = Spawn("other", "hidden/star", 600, 300);
    ceDetectorSphere* detector = other->GetDetector();
    // The sensor is a child of the level, not of the star, so it outlives its entity and must run
    // the next frames without it.
    delete other;
    EXPECT_EQ(detector->GetParent(), level.get());
    Frames(3);
}
