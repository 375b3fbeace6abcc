// cLevelScene.cpp -- the level's scene: layer, world, prototypes, materials, particles, rays, waves
#include "game/cLevel.h"

#include <cmath>

#include "entities/ceDetectorSphere.h"
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"
#include "entities/ceTile.h"
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "graphics/cpsFlow.h"
#include "scene/cPhysicsWorld.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
const char kEndlessLevel[] = "level_e_01";
const char kTransparent[] = "gui/main/maingui_transparent";

// The GAME materials; their names fix the draw order.
enum MaterialLook : uint32_t
{
    // The looks are single bits, so an entry can join them: kBlended | kWrap is 3, and
    // MakeMaterials tests the bits one by one.
    kWrap = 1,
    kBlended = 2,
    kDepthTest = 4,
    kAdditive = 8,
};
struct MaterialEntry
{
    const char* name;
    uint32_t look;
};
// The number prefixes have three digits, so text order and number order agree, as in 080 before
// 100. The particle, ray, wave and bumper code asks for these materials by name, so a renamed
// entry must be renamed there too.
const MaterialEntry kMaterials[] = {
    {"GAME/010_imagea", kWrap},
    {"GAME/015_imageb", kBlended | kWrap},
    {"GAME/017_belowentity", kBlended},
    {"GAME/018_additive", kBlended | kAdditive},
    {"GAME/020_entity_shadow", kBlended},
    {"GAME/028_belowentity", kBlended},
    {"GAME/030_entity", kBlended},
    {"GAME/031_entity_blink", kBlended | kDepthTest | kAdditive},
    {"GAME/032_over_sl", kBlended | kDepthTest},
    {"GAME/035_over", kBlended | kDepthTest},
    {"GAME/040_filter", kBlended},
    {"GAME/060_additive", kBlended | kAdditive},
    {"GAME/065_overa", kBlended | kDepthTest},
    {"GAME/080_additive", kBlended | kAdditive},
    {"GAME/100_editor_control", kBlended},
};

// The ambient particle systems; each is carried by a particle holder of its name.
struct ParticleEntry
{
    const char* name;
    int32_t capacity;
    int32_t frame, columns;
    const char* texture;
    const char* material;
    float sizeAtBirth, sizeAtDeath;
    // Fade-out stands before fade-in here, while SetFadeTimes takes fade-in first. In the mist row
    // 2.0 is the fade-out and 0.5 the fade-in.
    float fadeOut, fadeIn;
    float lifetime;
};
// Row i belongs to row i of the effector list in MakeParticleSystems. A row added, removed or
// moved here needs the same change there, or a field drives the wrong system and a longer table is
// read past the end of that list.
const ParticleEntry kParticleSystems[] = {
    {"ps_mist", 600, -1, 1, "particles/prtcl_steam_a", "GAME/060_additive", 128, 192, 2.0f, 0.5f, 3.0f},
    {"ps_sparkle", 1000, 0, 2, "particles/prtcl_stars", "GAME/060_additive", 24, 32, 0.6f, 0.1f, 1.8f},
    {"ps_blob", 1500, -1, 1, "particles/blob_01", "GAME/060_additive", 64, 128, 2.0f, 0.5f, 3.0f},
    {"ps_bubblea", 2500, 0, 2, "particles/particles_bubbles_01", "GAME/018_additive", 32, 48, 3.0f, 1.0f,
     10.0f},
    {"ps_bubbleb", 2500, 0, 2, "particles/particles_bubbles_02", "GAME/018_additive", 64, 80, 3.0f, 1.0f,
     10.0f},
    {"ps_bubblec", 2500, 0, 2, "particles/particles_bubbles_02", "GAME/080_additive", 128, 160, 3.0f, 1.0f,
     10.0f},
};

// The motion StartScene gives each field.
struct FieldMotion
{
    cVector3 acceleration;
    cVector3 targetVelocity;
    float pull;
    float jitter, jitterPeriod; // 0: no jitter
};
const FieldMotion kBlobMotion{{0, 0, 0}, {0, 0, 0}, 0.04f, 0, 0};
const FieldMotion kMistMotion{{0, 0, 0}, {0, -20, 0}, 0.2f, 0, 0};
const FieldMotion kSparkleMotion{{0, 64, 0}, {0, -10, 0}, 0.2f, 0, 0};
// From A to C the upward speed doubles, 128, 256, 512, and so does the jitter, 15, 30, 60, while
// the pull and the jitter period stay the same.
const FieldMotion kBubbleMotionA{{0, 0, 0}, {0, -128, 0}, 0.03f, 15, 0.75f};
const FieldMotion kBubbleMotionB{{0, 0, 0}, {0, -256, 0}, 0.03f, 30, 0.75f};
const FieldMotion kBubbleMotionC{{0, 0, 0}, {0, -512, 0}, 0.03f, 60, 0.75f};

void ApplyMotion(cpeField& field, const FieldMotion& motion)
{
    field.SetAcceleration(motion.acceleration);
    field.SetTargetVelocity(motion.targetVelocity, motion.pull);
    // A jitter of 0 leaves the field's jitter and period as they are rather than clearing them, so
    // a field that had jitter would keep it if it were given a calm motion.
    if (motion.jitter != 0.0f)
    {
        field.SetJitter(motion.jitter);
        field.SetJitterPeriod(motion.jitterPeriod);
    }
}

// The two light-ray looks; the bold rays' base matches the one the per-frame rays turn about.
struct GodrayLook
{
    const char* texture;
    float width, height;
    // The centre of the unturned ray relative to the point it swings about: half the width to the
    // left and half the height down, so -128 and 512 for a ray of 256 by 1024. Change it along
    // with the size, or the pivot leaves the ray's corner.
    cVector3 base;
};
const GodrayLook kBoldRay{"particles/light_vol_bold", 256, 1024, {-128, 512, 0}};
const GodrayLook kSlimRay{"particles/light_vol_slim", 192, 1536, {-96, 768, 0}};

// Rotation by a about z, rows (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1), and a translation.
void SetTurn(cMatrix& m, float a, const cVector3& translation)
{
    m.SetIdentity();
    m.SetRow(0, cVector3(std::cos(a), std::sin(a), 0.0f));
    m.SetRow(1, cVector3(-std::sin(a), std::cos(a), 0.0f));
    m.SetRow(2, cVector3(0.0f, 0.0f, 1.0f));
    m.SetTranslation(translation);
}

// Null without a renderer; MakeMaterials then makes nothing and ColourBackgroundWaves keeps the
// full wave height.
cResourceManager* Resources()
{
    cRenderer* renderer = cRenderer::GetInstance();
    return renderer ? renderer->GetResourceManager() : nullptr;
}
} // namespace

// Initialise, in order.

void cLevel::Initialise()
{
    // 1. Once only.
    if (mInitialised)
        return;
    const int32_t width = GetVirtualWidth();
    // 2.-3. Layer and physics world.
    MakeLayer(width);
    mWorld = new cPhysicsWorld();
    // 4.-6. Prototypes, materials, particle systems.
    MakePrototypes();
    // The materials come before the particle systems, rays and bumpers because those pick theirs
    // by name.
    MakeMaterials();
    MakeParticleSystems();
    // 7.-8. Light rays.
    for (cColor& c : mGodrayColours)
        c = 0;
    mGodraysSwitch = 0;
    MakeGodrays(width);
    // 9.-10. Bumpers and the meter bar.
    MakeBumpersAndMeterBar(width);
    // 11.
    mInitialised = true;
}

void cLevel::MakeLayer(int32_t width)
{
    mLayer = new cLayer();
    mLayer->SetName("LevelLayer");
    mLayer->SetSortKey(128);
    mLayer->SetWhiteClearColor();
    PlaceLayer(width);
    if (cRenderer* renderer = cRenderer::GetInstance())
        renderer->AddLayer(mLayer);
    mLayer->AddBody(this);
}

// Centres the 1600-unit playfield in a view that may be wider. At a width of 2134 the view shifts
// by 1067 - 800 = 267, so x from -267 to 1867 is in sight; at 1600 the shift is 0. The shake in
// UpdateClocks ends on these same values.
void cLevel::PlaceLayer(int32_t width)
{
    mLayer->SetOrtho(float(width), 1200.0f);
    mLayer->GetView().SetTranslation(cVector3(float(width) * 0.5f - 800.0f, 0.0f, 0.0f));
}

// Hands over one sample object per entity type and keeps no pointer to them. It runs before
// MakeParticleSystems, which spawns particle holders, and before the detector sphere and the
// orbels are spawned.
void cLevel::MakePrototypes()
{
    AddPrototype(new ceParticleHolder());
    AddPrototype(new ceTextHolder());
    AddPrototype(new ceDetectorSphere());
    AddPrototype(new ceGameEntity());
    AddPrototype(new ceOrbel());
    AddPrototype(new ceTile());
    AddPrototype(new ceProjectile());
}

void cLevel::MakeMaterials()
{
    cResourceManager* resources = Resources();
    if (!resources)
        return;
    for (const MaterialEntry& entry : kMaterials)
    {
        // A name already listed keeps its material: a second one would belong to no one.
        if (resources->FindMaterial(entry.name, false))
            continue;
        auto* material = new cMaterial();
        if (entry.look & kBlended)
            material->SetBlended(false);
        if (entry.look & kDepthTest)
            material->SetDepthTest(true);
        if (entry.look & kAdditive)
            material->SetAdditive();
        if (entry.look & kWrap)
        {
            material->GetRenderStates().addressU = 1;
            material->GetRenderStates().addressV = 1;
        }
        resources->AddMaterial(entry.name, material);
    }
}

void cLevel::MakeParticleSystems()
{
    // Field first, then the emitter, for each system in table order.
    cParticleEffector* targets[][2] = {
        {&mMistField, nullptr},
        {&mSparkleField, nullptr},
        {&mBlobField, &mBlobEmitter},
        {&mBubbleFieldA, &mBubbleEmitterA},
        {&mBubbleFieldB, &mBubbleEmitterB},
        {&mBubbleFieldC, &mBubbleEmitterC},
    };
    for (size_t i = 0; i < std::size(kParticleSystems); ++i)
    {
        const ParticleEntry& entry = kParticleSystems[i];
        // 1. The system.
        auto* system = new cpsFlow();
        system->SetCapacity(entry.capacity);
        system->SetFrame(entry.frame);
        system->SetFrameColumns(entry.columns);
        system->SetYDown(true);
        system->SetBillboard(false);
        // 2. Its holder.
        if (!SpawnParticleHolder(entry.name, system))
        {
            // Without a holder nobody else owns the system, so it is freed here, and the row's
            // effectors get no target from it.
            delete system;
            continue;
        }
        // 3. Texture and material.
        system->SetTextureByName(entry.texture, 0);
        system->SetMaterialByName(entry.material);
        // 4. Size over life, fades and lifetime.
        system->GetSizeOverLife().Clear();
        system->GetSizeOverLife().AddValue(0.0f, entry.sizeAtBirth);
        system->GetSizeOverLife().AddValue(1.0f, entry.sizeAtDeath);
        system->SetFadeTimes(entry.fadeIn, entry.fadeOut);
        system->SetLifetime(entry.lifetime);
        // 5. Its effectors; the bubble emitters pick one of four frames.
        for (cParticleEffector* effector : targets[i])
            if (effector)
                effector->AddTarget(system);
    }
    mBubbleEmitterA.UseFourFrames();
    mBubbleEmitterB.UseFourFrames();
    mBubbleEmitterC.UseFourFrames();
}

// The first half of the rays is bold and the rest slim. They hang from the top right corner of the
// view, x = width / 2 + 800, which is 1600 for a width of 1600 and 1867 for 2134.
void cLevel::MakeGodrays(int32_t width)
{
    for (int32_t i = 0; i < kGodrayCount; ++i)
    {
        const GodrayLook& look = i < kGodrayCount / 2 ? kBoldRay : kSlimRay;
        auto* ray = new cSprite();
        ray->SetYDown(true);
        ray->SetBillboard(false);
        ray->SetCornerOrigin(false);
        ray->SetColor(0xFFFFC080);
        ray->SetMaterialByName("GAME/080_additive");
        ray->SetTextureByName(look.texture, 0);
        ray->SetSize(look.width, look.height);
        ray->MarkDirty();
        ray->SetVisible(true);
        mGodrayPhases[i] = mRandom.Float(1.0f);
        // Maps the phase to a turn between 0 and a quarter circle: phase 0 gives pi/4, 0.25 gives
        // pi/2 and 0.75 gives 0.
        const float a = (std::sin(2.0f * kPi * mGodrayPhases[i]) + 1.0f) * kPi / 4.0f;
        const cVector3& b = look.base;
        // The sprite turns about its own centre, so the centre has to travel too: the base offset
        // is turned by the same angle and added to the corner. With no turn a bold ray sits 128
        // left of the corner and 512 down; at a quarter turn it sits 512 left and 128 above.
        SetTurn(ray->GetLocalMatrix(), a,
                cVector3(float(width / 2) + 800.0f + b.x * std::cos(a) - b.y * std::sin(a),
                         b.x * std::sin(a) + b.y * std::cos(a), 0.0f));
        mGodrays[i] = ray;
        AddModel(ray);
    }
}

void cLevel::MakeBumpersAndMeterBar(int32_t width)
{
    const char* textures[2] = {"gui/main/bumper_dropper_01", "gui/main/bumper_dropper_02"};
    // Both lie outside the field from 0 to 1600: at 256 wide the left one covers -275 to -19 and
    // the right one starts at 1627. A view 1600 wide shows neither.
    const float x[2] = {-275.0f, 1627.0f};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* bumper = new cSprite();
        bumper->SetYDown(true);
        bumper->SetBillboard(false);
        bumper->SetCornerOrigin(true);
        bumper->SetMaterialByName("GAME/020_entity_shadow");
        bumper->SetTextureByName(textures[i], 0);
        bumper->SetWidthKeepAspect(256.0f);
        bumper->SetPosition(x[i], 0.0f, 0.0f);
        bumper->SetColor(0xFFFFFFFF);
        bumper->SetVisible(true);
        mBumpers[i] = bumper;
        AddModel(bumper);
    }
    mMeterBar = new cSprite();
    mMeterBar->SetYDown(true);
    mMeterBar->SetBillboard(false);
    mMeterBar->SetCornerOrigin(true);
    mMeterBar->SetMaterialByName("GAME/020_entity_shadow");
    mMeterBar->SetTextureByName("gui/main/treasure_meter_bar", 0);
    mMeterBar->SetSize(128.0f, 512.0f);
    mMeterBar->MarkDirty();
    mMeterBar->SetPosition(float(800 - width / 2), 192.0f, 0.0f);
    mMeterBar->SetColor(0x50FFFFFF);
    mMeterBar->SetVisible(false);
    AddModel(mMeterBar);
}

// Start of scene, in order.

void cLevel::StartScene()
{
    const int32_t width = GetVirtualWidth();
    // 1. Clocks and the ray state.
    mAmbientVolume = 0.0f;
    // With these values the ambient loop rises from silence to 0.6 in two seconds, before
    // UpdateAmbientSound begins to draw its own targets.
    mAmbientTarget = 0.6f;
    mAmbientRate = 0.3f;
    mLevelTime = 0.0f;
    // FeedLauncher waits for this to reach 0. UpdateClocks runs it down at twice real time, so no
    // orbel is drawn for the first half second.
    mDropCooldown = 1.0f;
    for (cColor& c : mGodrayColours)
        c = 0;
    mGodraysSwitch = 0;
    // 2. Fresh ray phases, ray 0 first.
    for (float& phase : mGodrayPhases)
        phase = mRandom.Float(1.0f);
    // 3. Field motion.
    ApplyMotion(mBlobField, kBlobMotion);
    ApplyMotion(mMistField, kMistMotion);
    ApplyMotion(mSparkleField, kSparkleMotion);
    ApplyMotion(mBubbleFieldA, kBubbleMotionA);
    ApplyMotion(mBubbleFieldB, kBubbleMotionB);
    ApplyMotion(mBubbleFieldC, kBubbleMotionC);
    // 4. The pointer's detector.
    mDetectorSphere = dynamic_cast<ceDetectorSphere*>(SpawnEntity("detectorsphere", "DETECTORSPHERE"));
    // 5.-11. Background surfaces.
    MakeBackgroundWaves(width);
    // Relies on mBackgroundWave being set, so it has to follow MakeBackgroundWaves.
    ColourBackgroundWaves();
    // 12. Hidden-object levels time from the start.
    if (GetStringProperty("Type").IsEqualText("hidden"))
        SetProperty("IsTimerStarted", 1.0f);
}

void cLevel::MakeBackgroundWaves(int32_t width)
{
    // Old meshes go first, so starting a scene again does not stack new ones on top of them.
    DeleteWaves();
    // The endless level alone has a second mesh below the background one; elsewhere mBottomWave
    // stays null, which is why later code tests it.
    if (mLevelName.IsEqualText(kEndlessLevel))
    {
        mBottomWave = new cWaveMesh();
        mBottomWave->SetVisible(true);
        mBottomWave->SetTextureByName("backgrounds/bg_ziraro2_bottom_02", 0);
        mBottomWave->SetMaterialByName("GAME/010_imagea");
        AddModel(mBottomWave);
    }
    mBackgroundWave = new cWaveMesh();
    mBackgroundWave->SetVisible(true);
    // This texture stays when the level has no ImageB; otherwise the image replaces it below.
    mBackgroundWave->SetTextureByName(kTransparent, 0);
    mBackgroundWave->SetGrid(2134.0f, 1200.0f, 10);
    mBackgroundWave->SetMaterialByName("GAME/015_imageb");
    AddModel(mBackgroundWave);
    const cString& image = GetStringProperty("ImageB");
    if (image.Length() > 0)
        mBackgroundWave->SetTextureByName(image, 0);
    PlaceWaves(width);
}

void cLevel::PlaceWaves(int32_t width)
{
    const float left = float(800 - width / 2);
    if (mBottomWave)
    {
        // The mesh starts one unit above the top edge, at y = -1, and the extra unit of height
        // makes up for it.
        mBottomWave->SetGrid(float(width), float(width + 1), 20);
        mBottomWave->SetPosition(left, -1.0f, 0.0f);
    }
    if (!mBackgroundWave)
        return;
    if (mLevelName.IsEqualText(kEndlessLevel))
    {
        mBackgroundWave->SetGrid(float(width), float(width + 1), 20);
        mBackgroundWave->SetPosition(left, -1.0f, 0.0f);
    }
    else
    {
        mBackgroundWave->SetGrid(2134.0f, 1201.0f, 10);
        // A fixed width of 2134 centred on x = 800: 800 - 1067 = -267, whatever the virtual width
        // is.
        mBackgroundWave->SetPosition(-267.0f, -1.0f, 0.0f);
    }
}

void cLevel::ColourBackgroundWaves()
{
    const cColor bright = GetHexProperty("ColorBright");
    const cColor dark = GetHexProperty("ColorDark");
    const cColor bottom = GetHexProperty("ColorBottom");
    const cColor special = GetHexProperty("ColorSpecial");
    const cString mode = GetStringProperty("ColorMode");
    if (mBottomWave)
    {
        // In the fadeaway mode the bottom mesh takes the level's own colours; in other modes it
        // has two fixed ones.
        if (mode.IsEqualText("fadeaway"))
            mBottomWave->SetStyle("bottom", dark, bright, bottom, special);
        else
            mBottomWave->SetStyle("simple", 0xFF2090C0, 0xFF30D0FF, 0, 0);
    }
    mBackgroundWave->SetStyle(mode, dark, bright, bottom, special);

    cResourceManager* resources = Resources();
    const float speed = GetProperty("WaveFrequency");
    float amplitude = GetProperty("WaveScale");
    // Low detail flattens the waves to 56 percent, so a WaveScale of 10 becomes 5.6, and leaves
    // their speed alone.
    if (resources && resources->IsLowDetail())
        amplitude *= 0.56f;
    if (mBottomWave)
        mBottomWave->SetWaveScales(speed, amplitude);
    mBackgroundWave->SetWaveScales(speed, amplitude);
}

void cLevel::DeleteWaves()
{
    for (cWaveMesh** wave : {&mBottomWave, &mBackgroundWave})
    {
        if (!*wave)
            continue;
        // Taken out of the model list before it is freed, so the list does not keep a dead
        // pointer. The null set afterwards makes a second call do nothing and keeps the tests in
        // PlaceWaves valid.
        RemoveModel(*wave);
        delete *wave;
        *wave = nullptr;
    }
}

// The power-up drop in the launcher.

bool cLevel::LoadPowerUpOrbel(int32_t powerUp)
{
    if (mEndTimer != 0.0f || mEndSequence)
        return false;
    if (mLoadedOrbel)
        mLoadedOrbel->Kill();
    mLoadedOrbel = dynamic_cast<ceOrbel*>(SpawnEntity("orbel", "ORBEL"));
    // The old orbel has been given up by now, so after a failed spawn the slot is empty and
    // FeedLauncher can fill it from mNextOrbel.
    if (!mLoadedOrbel)
        return false;
    // The argument counts from 0 and the definitions from 1: power-up 0 loads orbel_pudrop_01.
    mLoadedOrbel->LoadDefinition(cString::Format("orbel_pudrop_%02d", powerUp + 1));
    mLoadedOrbel->SetHeld(true);
    return true;
}
