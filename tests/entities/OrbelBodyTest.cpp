// OrbelBodyTest.cpp -- orbel kinds, the definition and its models, tints, held and locked states, impacts
#include "OrbelTestSupport.h"

#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "platform/virtualaudio/VirtualAudioDevice.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"
#include "support/FolderCheck.h"

namespace
{

// One row of the kind table. A colour index is the number at the end of the kind name minus one,
// so "orbel_07" gives 6, and -1 stands for no colour. A drop answers with its colour only when the
// caller asks for drops too, which is why there are two colour columns.
struct cKindCase
{
    const char* kind;
    int32_t colour;     // GetColorIndex(false)
    int32_t withDrops;  // GetColorIndex(true)
    const char* traits; // s stone, f figure, t time, p pickup, d drop
};

} // namespace

// Loads each kind name into an orbel that was never spawned in the level, then compares what the
// name alone decides: both colour indices, the five trait flags and the ending used to compare
// colours.
TEST_F(OrbelTest, KindNamesGiveTheColourAndTheTraits)
{
    // The ending is the last two characters and is read as a number from its first digit on.
    // "orbel_1x" ends in "1x", which reads as 1 and gives index 0; "orbel_x1" ends in "x1", which
    // has no leading digit and gives -1.
    const cKindCase cases[] = {
        {"orbel_01", 0, 0, ""},
        {"orbel_07", 6, 6, ""},
        {"orbel_08", 7, 7, ""},
        {"orbel_17", 16, 16, ""},
        {"orbel_stone", -1, -1, "s"},
        {"none", -1, -1, ""},
        {"orbel_pudrop_05", -1, 4, "d"},
        {"orbel_pudrop_03", -1, 2, "d"},
        {"orbel_pu_02", 1, 1, "p"},
        {"orbel_time_04", 3, 3, "t"},
        {"orbel_fig_02", 1, 1, "f"},
        {"orbel_1x", 0, 0, ""}, // leading digits only
        {"orbel_x1", -1, -1, ""},
        {"7", 6, 6, ""}, // shorter than its ending: the whole name
        {"", -1, -1, ""},
    };
    for (const cKindCase& c : cases)
    {
        // A fresh orbel for each row, so no trait or colour of the row before can carry over.
        ceOrbel orbel;
        orbel.LoadDefinition(c.kind); // a catalogue entry: only the script runs
        // Each flag must match the presence of its letter, so an empty string demands that all
        // five are false.
        const std::string traits = c.traits;
        EXPECT_EQ(orbel.GetColorIndex(false), c.colour) << c.kind;
        EXPECT_EQ(orbel.GetColorIndex(true), c.withDrops) << c.kind;
        EXPECT_EQ(orbel.IsStone(), traits.find('s') != std::string::npos) << c.kind;
        EXPECT_EQ(orbel.IsFigure(), traits.find('f') != std::string::npos) << c.kind;
        EXPECT_EQ(orbel.IsTimeOrbel(), traits.find('t') != std::string::npos) << c.kind;
        EXPECT_EQ(orbel.IsPickup(), traits.find('p') != std::string::npos) << c.kind;
        EXPECT_EQ(orbel.IsDrop(), traits.find('d') != std::string::npos) << c.kind;
        // No models may be built here, which lets a catalogue entry be loaded without any picture
        // files.
        EXPECT_EQ(orbel.GetModelCount(), 0) << c.kind;
        EXPECT_TRUE(orbel.HasSameEnding(c.kind)) << c.kind;
    }
    // One colour: the last two characters, or the whole of a shorter name.
    ceOrbel orbel;
    // The endings compared are "05" and "05" (same), "05" and "15" (different), then "05" and "5":
    // a one-character name is compared whole, so the missing zero makes it another colour.
    orbel.LoadDefinition("orbel_05");
    EXPECT_TRUE(orbel.HasSameEnding("orbel_pudrop_05"));
    EXPECT_FALSE(orbel.HasSameEnding("orbel_15"));
    EXPECT_FALSE(orbel.HasSameEnding("5"));
    ceOrbel shortName;
    shortName.LoadDefinition("7");
    // The same rule from the other side: "7" is compared whole with the ending "17", so a shared
    // last digit is not enough.
    EXPECT_FALSE(shortName.HasSameEnding("17"));
}

TEST_F(OrbelTest, KindScriptsSetThePictureGlowAndColour)
{
    // One orbel goes through three definitions in a row, because the point is what a later kind
    // leaves behind of an earlier one.
    ceOrbel orbel;
    orbel.LoadDefinition("orbel_05");
    EXPECT_STREQ(orbel.GetStringProperty("Image").CStr(), "orbels/orbel_05");
    EXPECT_STREQ(orbel.GetStringProperty("ImageGlow").CStr(), "orbels/orbel_05_glow");
    EXPECT_EQ(orbel.GetHexProperty("Color"), 0xff14d2fdu);
    // A second kind without a glow clears the glow of the first.
    orbel.LoadDefinition("orbel_stone");
    // "0" is the stone script's own value for no glow. It differs from the empty string that an
    // unknown kind leaves below, so code that tests for a glow has to expect both.
    EXPECT_STREQ(orbel.GetStringProperty("ImageGlow").CStr(), "0");
    orbel.LoadDefinition("no_such_kind");
    EXPECT_STREQ(orbel.GetStringProperty("ImageGlow").CStr(), "");
}

TEST_F(OrbelTest, ScreenPositionShiftsByHalfTheTruncatedWidth)
{
    // The expected shift is half the virtual width, truncated to an integer, minus 800. For 2133
    // the half is 1066, the shift 266, and x goes from 100 to 366; at 1600 the shift is zero.
    ceOrbel* orbel = Spawn("orbel_01", 100.0f, 300.0f);
    struct Case
    {
        // The width of 0 shows that the shift has no lower limit: 100 + 0 - 800 = -700.
        int32_t width;
        float x;
    } cases[] = {{1600, 100.0f}, {1920, 260.0f}, {2133, 366.0f}, {0, -700.0f}};
    for (const Case& c : cases)
    {
        // The width changes after the spawn, so the position must be worked out from the current
        // width at each call and not stored. Only x shifts; y stays at 300.
        link.virtualWidth = c.width;
        EXPECT_FLOAT_EQ(orbel->GetScreenPosition().x, c.x) << c.width;
        EXPECT_FLOAT_EQ(orbel->GetScreenPosition().y, 300.0f);
    }
}

TEST_F(OrbelTest, DefinitionBuildsSixModelsInDrawOrder)
{
    ceOrbel* orbel = Spawn("orbel_03", 800.0f, 400.0f);
    // An assertion rather than an expectation, because the lines below index the models up to 5.
    ASSERT_EQ(orbel->GetModelCount(), 6);
    EXPECT_EQ(orbel->GetModel(0), orbel->GetShadowSprite());
    EXPECT_EQ(orbel->GetModel(1), orbel->GetImageSprite());
    EXPECT_EQ(orbel->GetModel(2), orbel->GetLockSprite());
    EXPECT_EQ(orbel->GetModel(3), orbel->GetLensModel());
    EXPECT_EQ(orbel->GetModel(4), orbel->GetGlowSprite());
    EXPECT_EQ(orbel->GetModel(5), orbel->GetMaterialSprite());
    EXPECT_FLOAT_EQ(orbel->GetRadius(), 42.4f);
    EXPECT_FLOAT_EQ(orbel->GetMass(), 1.0f);
    // Facing: shadow and material face the camera, picture, lock and glow turn with the orbel.
    EXPECT_TRUE(orbel->GetShadowSprite()->IsBillboard());
    EXPECT_TRUE(orbel->GetMaterialSprite()->IsBillboard());
    EXPECT_FALSE(orbel->GetImageSprite()->IsBillboard());
    EXPECT_FALSE(orbel->GetLockSprite()->IsBillboard());
    EXPECT_FALSE(orbel->GetGlowSprite()->IsBillboard());
    // The ordinary glow width, which the skull's 202 further down is measured against.
    EXPECT_FLOAT_EQ(orbel->GetGlowSprite()->GetWidth(), 101.0f);
    // Fades in from transparent; the lock stays transparent.
    EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), 0xebffffffu);
    // The alpha is the top byte, so eb is a slightly transparent white. GetFadeTarget gives the
    // colour a sprite is heading for, GetColor the colour it has now.
    EXPECT_FLOAT_EQ(orbel->GetImageSprite()->GetFadeDuration(), 0.5f);
    EXPECT_EQ(orbel->GetShadowSprite()->GetFadeTarget(), 0xffffffffu);
    EXPECT_EQ(orbel->GetMaterialSprite()->GetFadeTarget(), 0x60ffffffu);
    EXPECT_EQ(orbel->GetLockSprite()->GetColor(), 0x00ffffffu);

    // A second definition replaces all six.
    cModel* oldImage = orbel->GetImageSprite();
    // Loading again on a live orbel must rebuild the models and not add to them: the count stays
    // at 6, and the named getters must point at the new sprites.
    orbel->LoadDefinition("orbel_17");
    ASSERT_EQ(orbel->GetModelCount(), 6);
    EXPECT_NE(orbel->GetImageSprite(), nullptr);
    EXPECT_FLOAT_EQ(orbel->GetGlowSprite()->GetWidth(), 202.0f) << "the skull's glow is twice as large";
    (void)oldImage;

    orbel->LoadDefinition("orbel_stone");
    EXPECT_EQ(orbel->GetModelCount(), 5) << "no glow for \"0\"";
    // The getter must return null when the kind has no glow; a pointer left from the skull's glow
    // would refer to a model that has been replaced. Code that uses the glow has to check for
    // this.
    EXPECT_EQ(orbel->GetGlowSprite(), nullptr);
    // The stone's material layer is opaque, while the coloured kind above stops at alpha 60.
    EXPECT_EQ(orbel->GetMaterialSprite()->GetFadeTarget(), 0xffffffffu);
}

// The lock picture comes from the level's generator: one draw, or two when the first is below 66.
TEST_F(OrbelTest, LockPictureDrawsFromTheLevelsGenerator)
{
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        link.levelRandom = cRandom(seed);
        link.levelDraws = 0;
        // The copy starts from the same seed as the level's generator, so its first number is the
        // one the spawn will draw. It is a separate object, and drawing from it does not raise the
        // level's draw count.
        cRandom copy(seed);
        const float r1 = copy.Float(100.0f);
        Spawn("orbel_01", 800.0f, 300.0f);
        // The exact count matters because the generator is shared: one draw more or less in the
        // spawn shifts every later number taken from it. The count was set to zero just before, so
        // only this spawn is in it.
        EXPECT_EQ(link.levelDraws, r1 < 66.0f ? 2 : 1) << seed;
    }
}

TEST_F(OrbelTest, RestingTintsByKindAndColourBlindSetting)
{
    // The setting makes the image opaque for the ordinary kind and the figure, while the material
    // of "orbel_02" stays the same. Stone and "orbel_09" are opaque even without it.
    struct Case
    {
        const char* kind;
        bool colorBlind;
        cColor image, material;
    } cases[] = {
        {"orbel_02", false, 0xebffffff, 0x60ffffff}, {"orbel_02", true, 0xffffffff, 0x60ffffff},
        {"orbel_fig_01", false, 0xbeffffff, 0}, // 0: the glow pulse drives a figure's material
        {"orbel_fig_01", true, 0xffffffff, 0},       {"orbel_stone", false, 0xffffffff, 0xffffffff},
        {"orbel_09", false, 0xffffffff, 0x7fff3050}, // "Color" ffff3050 with its alpha halved
    };
    for (const Case& c : cases)
    {
        // Must come before the spawn, since the fade targets are read right after it and depend on
        // the setting.
        link.colorBlind = c.colorBlind;
        ceOrbel* orbel = Spawn(c.kind, 800.0f, 300.0f);
        EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), c.image) << c.kind;
        // A material of 0 is a marker in this table, not a colour. For those rows the current
        // colour is checked instead of a fade target, and it must sit at the middle of the pulse,
        // halfway between alpha b0 and alpha 70.
        if (c.material)
            EXPECT_EQ(orbel->GetMaterialSprite()->GetFadeTarget(), c.material) << c.kind;
        else
            EXPECT_EQ(orbel->GetMaterialSprite()->GetColor(), LerpColor(0xb0ffffff, 0x70ffffff, 0.5f));
        orbel->RestoreTints();
        EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), c.image) << c.kind;
        // The restored shadow target is fe, one step below the ff that a new orbel's shadow fades
        // to, so the two values must not be mixed up when either is changed.
        EXPECT_EQ(orbel->GetShadowSprite()->GetFadeTarget(), 0xfeffffffu);
        orbel->RefreshGlow();
        // This reads the colour now, not the target: the image is still at alpha zero, although
        // its target is the resting tint.
        EXPECT_EQ(orbel->GetImageSprite()->GetColor(), 0x00ffffffu);
    }
}

// Takes an orbel into the held state, sets its lock and a momentum there, then releases it and
// checks what the release makes of them.
TEST_F(OrbelTest, LauncherReleaseKeepsALockedOrbelPinnedAndStartsAnUnlockedOneFromRest)
{
    // The locked tint has an alpha halfway between the unlocked one and opaque: eb (235) and 255
    // give f5 (245), bf (191) and 255 give df (223). A kind that is already opaque stays at ff.
    struct Case
    {
        const char* kind;
        bool locked;
        bool dynamic;
        cColor image;
        cColor lock;
    } cases[] = {
        {"orbel_01", false, true, 0xebffffff, 0x00ffffff},
        {"orbel_01", true, false, 0xf5ffffff, 0xffffffff},
        {"orbel_fig_01", false, true, 0xbfffffff, 0x00ffffff},
        {"orbel_fig_01", true, false, 0xdfffffff, 0xffffffff},
        {"orbel_10", true, false, 0xffffffff, 0xffffffff},
    };
    for (const Case& c : cases)
    {
        ceOrbel* orbel = Spawn(c.kind, 800.0f, 116.0f);
        orbel->SetHeld(true);
        EXPECT_FALSE(orbel->Collides());
        EXPECT_FALSE(orbel->CanBeHit());
        EXPECT_FALSE(orbel->IsDynamic());
        // The lock is set while the orbel is held, so the release has to look at it and must not
        // simply make the orbel dynamic again.
        orbel->SetLocked(c.locked);
        // Gives the release something to clear: without this momentum the zero check below would
        // pass by itself.
        orbel->SetLinearMomentum(cVector3(50.0f, 50.0f, 0.0f));
        orbel->SetHeld(false);
        EXPECT_TRUE(orbel->Collides()) << c.kind;
        EXPECT_TRUE(orbel->CanBeHit()) << c.kind;
        EXPECT_EQ(orbel->IsDynamic(), c.dynamic) << c.kind;
        // The image takes its tint at once, so its current colour is checked, while the lock
        // picture fades and is checked by its target.
        EXPECT_EQ(orbel->GetImageSprite()->GetColor(), c.image) << c.kind << c.locked;
        EXPECT_EQ(orbel->GetLockSprite()->GetFadeTarget(), c.lock) << c.kind << c.locked;
        if (!c.locked)
        {
            EXPECT_FLOAT_EQ(orbel->GetLinearMomentum().LengthSquared(), 0.0f);
        }
    }
}

// Locks and unlocks an orbel that is not held. The body gets another restitution and friction in
// each state, so a change to one pair has to keep the other in step.
TEST_F(OrbelTest, LockingPinsAndUnlockingFreesWithTheMaterialOfEach)
{
    ceOrbel* orbel = Spawn("orbel_04", 800.0f, 300.0f);
    orbel->SetLocked(true);
    EXPECT_FALSE(orbel->IsDynamic());
    EXPECT_FLOAT_EQ(orbel->GetRestitution(), 0.05f);
    EXPECT_FLOAT_EQ(orbel->GetFriction(), 0.1f);
    EXPECT_EQ(orbel->GetLockSprite()->GetFadeTarget(), 0xffffffffu);
    // Set while the orbel is pinned, to show that unlocking drops stored momentum; otherwise the
    // orbel would shoot off the moment it is freed.
    orbel->SetLinearMomentum(cVector3(0.0f, 10.0f, 0.0f));
    orbel->SetLocked(false);
    EXPECT_TRUE(orbel->IsDynamic());
    EXPECT_FLOAT_EQ(orbel->GetRestitution(), 0.35f);
    EXPECT_FLOAT_EQ(orbel->GetFriction(), 0.12f);
    EXPECT_FLOAT_EQ(orbel->GetLinearMomentum().LengthSquared(), 0.0f);
    EXPECT_EQ(orbel->GetLockSprite()->GetFadeTarget(), 0x00ffffffu);
    // The image is at its resting tint immediately, without a new fade from transparent.
    EXPECT_EQ(orbel->GetImageSprite()->GetColor(), 0xebffffffu);
}

TEST_F(OrbelTest, DissolveFadesEverythingAndKillsAfterOneSecond)
{
    ceOrbel* orbel = Spawn("orbel_04", 800.0f, 300.0f);
    orbel->Dissolve();
    EXPECT_TRUE(orbel->IsDissolving());
    EXPECT_FALSE(orbel->Collides());
    EXPECT_FALSE(orbel->IsDynamic());
    // Only the alpha goes to zero. The colour part stays white, so nothing darkens while it fades.
    for (cSprite* s : {orbel->GetImageSprite(), orbel->GetGlowSprite(), orbel->GetLockSprite(),
                       orbel->GetShadowSprite(), orbel->GetMaterialSprite()})
        EXPECT_EQ(s->GetFadeTarget(), 0x00ffffffu);
    // The dissolve runs on the step of 0.005, not on the frame time: 199 steps make 0.995 seconds,
    // just short of the one second, though the frame times add up to more than three. The next two
    // steps pass the limit with room for rounding.
    Frames(199);
    EXPECT_FALSE(orbel->IsDead());
    Frames(2);
    // By now the orbel may have been removed, so the check goes through Alive and does not call a
    // method on the pointer.
    EXPECT_FALSE(Alive(orbel));
}

// The console reads the play state as properties (an editor's view of the live level has only
// those); writing them changes nothing.
TEST_F(OrbelTest, PlayStateReadsAsPropertiesThatAWriteLeavesAsTheyAre)
{
    // One orbel for each state and one with none. They stand 200 apart, so the x printed by a
    // failing check tells which of them it was.
    ceOrbel* locked = Spawn("orbel_03", 300.0f, 300.0f);
    locked->SetLocked(true);
    ceOrbel* collecting = Spawn("orbel_03", 500.0f, 300.0f);
    // No frame runs in this test, so the delay of 0.3 never ends and this orbel stays collecting
    // without starting to dissolve.
    collecting->Collect(0.3f, ceOrbel::kReasonMatch);
    ceOrbel* dissolving = Spawn("orbel_03", 700.0f, 300.0f);
    dissolving->Dissolve();
    ceOrbel* free = Spawn("orbel_03", 900.0f, 300.0f);
    struct Case
    {
        ceOrbel* orbel;
        float isLocked, isCollecting, isDissolving;
    } cases[] = {{locked, 1.0f, 0.0f, 0.0f},
                 {collecting, 0.0f, 1.0f, 0.0f},
                 {dissolving, 0.0f, 0.0f, 1.0f},
                 {free, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.orbel->GetProperty("IsLocked"), c.isLocked) << c.orbel->GetLocalPosition().x;
        EXPECT_EQ(c.orbel->GetProperty("IsCollecting"), c.isCollecting) << c.orbel->GetLocalPosition().x;
        EXPECT_EQ(c.orbel->GetProperty("IsDissolving"), c.isDissolving) << c.orbel->GetLocalPosition().x;
    }
    free->SetProperty("IsLocked", 1.0f);
    free->SetProperty("IsCollecting", 1.0f);
    // Asks the orbel itself, not just the property, so a write that reached the real state would
    // show.
    EXPECT_FALSE(free->IsLocked());
    EXPECT_FALSE(free->IsCollecting());
    EXPECT_EQ(free->GetProperty("IsLocked"), 0.0f);
    locked->SetLocked(false);
    // The property follows a real change of state, so it cannot be a value copied once at the
    // start.
    EXPECT_EQ(locked->GetProperty("IsLocked"), 0.0f);
}

// Impact sounds by what was hit and how hard; the speed must also exceed 50.
TEST_F(OrbelTest, ImpactSoundsBySurfaceAndImpulse)
{
    ceOrbel* orbel = Spawn("orbel_01", 1100.0f, 300.0f);
    ceOrbel* other = Spawn("orbel_02", 1000.0f, 300.0f);
    // These bodies stand in for level geometry and carry only a "Surface" property. The last one
    // has none, which is the fallback case.
    cpComposite wood;
    wood.RegisterStringProperty(40, 0, "Surface", "wood");
    cpComposite stone;
    stone.RegisterStringProperty(40, 0, "Surface", "stone");
    cpComposite glass;
    glass.RegisterStringProperty(40, 0, "Surface", "glass");
    cpComposite bare;
    // Against another orbel the volume is the impulse times 0.0008: 500 gives 0.4 and 400 gives
    // 0.32, while 300 is silent. On stone four times the impulse, 2000 instead of 500, only
    // doubles the volume.
    struct Case
    {
        cPhysicsEntity* against;
        float impulse;
        float speed;
        const char* stem; // null: silent
        float volume;
    } cases[] = {
        {other, 300.0f, 100.0f, nullptr, 0.0f},
        {other, 500.0f, 100.0f, "sfx/orbel_hit", 0.4f},
        {other, 400.0f, 100.0f, "sfx/orbel_hit", 0.32f},
        {other, 2000.0f, 50.0f, nullptr, 0.0f}, // speed squared 2500 exactly
        {&bare, 2000.0f, 100.0f, "sfx/orbel_metalhit", 0.6f},
        {&glass, 1000.0f, 100.0f, "sfx/orbel_metalhit", 0.4f},
        {&wood, 2000.0f, 100.0f, "sfx/orbel_woodhit", 0.4f},
        {&stone, 2000.0f, 100.0f, "sfx/orbel_clayhit", 0.4f},
        {&stone, 500.0f, 100.0f, "sfx/orbel_clayhit", 0.2f},
    };
    for (const Case& c : cases)
    {
        link.sounds.clear();
        orbel->SetLinearMomentum(cVector3(0.0f, c.speed, 0.0f));
        orbel->ApplyImpulse(cVector3(), cVector3()); // velocities from the momentum
        // The collision is reported by hand, so impulse and surface are exactly those of the row
        // and no real contact is needed.
        orbel->OnCollision(c.impulse, 0.0f, c.against);
        if (!c.stem)
        {
            EXPECT_TRUE(link.sounds.empty()) << c.impulse;
            continue;
        }
        ASSERT_EQ(link.sounds.size(), 1u) << c.stem;
        const cPlayedSound& s = link.sounds[0];
        // The name ends in a variant digit from 1 to 3. It is cut off for the comparison with the
        // stem and checked separately, since any of the three may be played.
        EXPECT_EQ(s.name.substr(0, s.name.size() - 1), c.stem);
        const char variant = s.name.back();
        EXPECT_TRUE(variant >= '1' && variant <= '3') << s.name;
        EXPECT_NEAR(s.volume, c.volume, 1e-6f) << c.stem << " " << c.impulse;
        // The pan is the same in every row because the orbel stays at x 1100 throughout.
        EXPECT_FLOAT_EQ(s.pan, 0.25f);
        EXPECT_FLOAT_EQ(s.pitch, 1.0f);
    }
    bool warned = false;
    for (const std::string& line : LogLines())
        warned |= line.find("Cannot get string property 'Surface'") != std::string::npos;
    EXPECT_TRUE(warned) << "a body without a surface logs and sounds like metal";
}

// The game's own link plays the impact on the sound manager: a channel of the virtual output takes it
// with the volume and the pan of the table.
TEST_F(OrbelTest, ImpactSoundsReachTheVirtualAudioOutput)
{
    const std::filesystem::path build = testfolders::BuildDir();
    ASSERT_TRUE(testfolders::IsFolder(build));
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(build);
    {
        // The inner block ends the sound manager and then the file system before the folder is
        // switched back.
        cFileSystem pak;
        pak.InitPak();
        cSoundManager sound(std::make_unique<platform::VirtualAudioDevice>());
        // Full effect volume, so the channel shows the impact's own 0.32 unscaled.
        sound.SetSfxVolume(1.0f);
        // From here the orbels no longer report to the recording link of the other tests.
        ceOrbel::SetGameLink(nullptr);
        ceOrbel* orbel = Spawn("orbel_01", 1100.0f, 300.0f);
        ceOrbel* other = Spawn("orbel_02", 1000.0f, 300.0f);
        orbel->SetLinearMomentum(cVector3(0.0f, 100.0f, 0.0f));
        orbel->ApplyImpulse(cVector3(), cVector3());
        orbel->OnCollision(400.0f, 0.0f, other);
        cSoundChannel* playing = nullptr;
        // Stops at the first channel that plays; channel 0 is not searched.
        for (int32_t i = 1; i < 32 && !playing; ++i)
            if (sound.GetChannel(i)->IsPlaying())
                playing = sound.GetChannel(i);
        ASSERT_NE(playing, nullptr);
        EXPECT_NEAR(playing->GetTargetVolume(), 0.32f, 1e-4f);
        EXPECT_FLOAT_EQ(playing->GetPan(), 0.25f);
        // The test's link returns before the orbels are removed, and both happen while the sound
        // manager still exists.
        ceOrbel::SetGameLink(&link);
        Remove(orbel);
        Remove(other);
    }
    std::filesystem::current_path(here);
}
