// ceOrbel.cpp -- the orbel body: kinds, definition script, sprites, tints, held and locked states, sounds
#include "entities/ceOrbel.h"

#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "graphics/cSprite.h"
#include "kernel/cCommand.h"
#include "kernel/cProperty.h"

#include <algorithm>
#include <string_view>

namespace
{

// Turns a kind name into a body with sprites, tints and sounds. LoadDefinition stores the kind,
// reads its colour and family into cached fields, runs the kind's script to fill the text
// properties, and only then builds the sprites from them. The tint methods choose by those cached
// fields, so they must be read again whenever the kind changes. Holding and locking share the
// collision and motion flags, and each looks at the other's state before it lets the body move.
constexpr float kSpriteSize = 101.0f;
constexpr cColor kClear = 0x00ffffff;
constexpr cColor kWhite = 0xffffffff;

// Image tints by situation: plain, figure, ordinary. Ordinary orbels are nearly opaque over their lens:
// at the lighter tints once used, the backdrop showing through muted red to mauve and orange to brown,
// and the seven colours could not be told apart on every episode's backdrop and under the rays.
struct cTintRow
{
    cColor plain, figure, ordinary;
};
constexpr cTintRow kDefinitionTints = {0xffffffff, 0xbeffffff, 0xebffffff};
constexpr cTintRow kRefreshTints = {0xffffffff, 0xbeffffff, 0xdbf0f0f0};
constexpr cTintRow kReleaseTints = {0xffffffff, 0xbfffffff, 0xebffffff};
constexpr cTintRow kReleaseLockedTints = {0xffffffff, 0xdfffffff, 0xf5ffffff};

// Impact sounds by what was hit: the name's stem, the volume per unit of impulse and its cap.
struct cImpactSound
{
    const char* stem;
    // With 0.0008 and a cap of 0.4, an orbel hit gets no louder from an impulse of 500 on; clay
    // and wood reach theirs at 1000 and metal at 1500.
    float perImpulse;
    float cap;
};
constexpr cImpactSound kOrbelHit = {"sfx/orbel_hit", 0.0008f, 0.4f};
constexpr cImpactSound kClayHit = {"sfx/orbel_clayhit", 0.0004f, 0.4f};
constexpr cImpactSound kWoodHit = {"sfx/orbel_woodhit", 0.0004f, 0.4f};
constexpr cImpactSound kMetalHit = {"sfx/orbel_metalhit", 0.0004f, 0.6f};

// The sound of an impact and its variant (1 to 3), named once: impacts come many a frame.
const cString& ImpactSoundName(const cImpactSound& sound, int32_t variant)
{
    // The order here gives the first index of the name table. The lookup compares addresses, so
    // callers must pass one of these four constants and not a copy.
    static const cImpactSound* const kSounds[] = {&kOrbelHit, &kClayHit, &kWoodHit, &kMetalHit};
    struct cNames
    {
        cString names[4][3];
        cNames()
        {
            for (int32_t k = 0; k < 4; ++k)
                for (int32_t v = 0; v < 3; ++v)
                    names[k][v] = cString(kSounds[k]->stem) + cString::FromInt(v + 1);
        }
    };
    // Built on the first call and kept, so later impacts make no strings.
    static const cNames kNames;
    int32_t k = 0;
    while (kSounds[k] != &sound)
        ++k;
    // Variants count from 1, the table from 0.
    return kNames.names[k][variant - 1];
}

// The last two characters of a kind name (the whole name when shorter): its colour.
std::string_view KindEnding(const cString& kind)
{
    const int32_t length = kind.Length();
    const int32_t n = length < 2 ? length : 2;
    // A view into the kind's own text, valid only while that string lives unchanged; ReadKindName
    // therefore copies the characters.
    return std::string_view(kind.CStr() + length - n, size_t(n));
}

bool StartsWith(const cString& text, const char* head)
{
    for (int32_t i = 0; head[i]; ++i)
        if (i >= text.Length() || text.At(i) != head[i])
            return false;
    return true;
}

void FadeTo(cModel* model, cColor colour, float seconds)
{
    // Sprites may be absent: there are none before BuildModels, and the glow is optional.
    if (model)
        model->StartColorFade(colour, seconds);
}

void SetTint(cSprite* sprite, cColor colour)
{
    if (sprite)
        sprite->SetColor(colour);
}

} // namespace

ceOrbel::ceOrbel()
{
    SetType("ORBEL");
    RegisterCommands();
    RegisterStringProperty(kPropImage, 0, "Image", "");
    RegisterStringProperty(kPropImageGlow, 0, "ImageGlow", "");
    RegisterStringProperty(kPropColor, 0, "Color", "");
    RegisterStringProperty(kPropType, 0, "Type", "");
    RegisterProperty(kPropIsLocked, 0.0f, 0, "IsLocked");
    RegisterProperty(kPropIsCollecting, 0.0f, 0, "IsCollecting");
    RegisterProperty(kPropIsDissolving, 0.0f, 0, "IsDissolving");
    // SetLocked puts these same friction and restitution values back on unlocking, so the two
    // places must agree.
    mFriction = 0.12f;
    mRestitution = 0.35f;
    mLinearDamping = 0.3f;
    mAngularDamping = 0.7f;
    mDynamic = true;
    mRotates = true;
    mKeepsContacts = true;
    SetRadius(kRadius);
    // Fills the cached kind fields before a definition has been loaded.
    ReadKindName();
}

ceOrbel::~ceOrbel()
{
    DropAllLinks();
    mLinks.Free();
    mLinkedBy.Free();
}

void ceOrbel::RegisterCommands()
{
    if (NeedsCommands())
        AddBodyCommands(*this);
}

void ceOrbel::ExecuteCommand(cCommand* command)
{
    cBody::ExecuteCommand(command);
}

void ceOrbel::UpdateProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    if (id >= kPropImage && id <= kPropType)
        return;
    switch (id)
    {
    case kPropIsLocked:
        // The property mirrors the live state and is written when it is asked for, so it needs no
        // upkeep elsewhere.
        property->SetValue(IsLocked() ? 1.0f : 0.0f, 0);
        break;
    case kPropIsCollecting:
        property->SetValue(IsCollecting() ? 1.0f : 0.0f, 0);
        break;
    case kPropIsDissolving:
        property->SetValue(IsDissolving() ? 1.0f : 0.0f, 0);
        break;
    default:
        cPhysicsEntity::UpdateProperty(property);
        break;
    }
}

void ceOrbel::CommitProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    // Commits to the orbel's own properties change no state here: setting "IsLocked" does not
    // lock, SetLocked does.
    if (id >= kPropImage && id <= kPropIsDissolving)
        return;
    cPhysicsEntity::CommitProperty(property);
}

void ceOrbel::Init()
{
    mRandom.SeedFromTickCount();
    cGameLink& link = GetGameLink();
    cParticleSystem* light = link.FindHudParticleSystem("bloblight");
    mLight.AddTarget(light);
    mSmallLight.AddTarget(light);
    mSmallLight.SetScale(0.1f);
    mMist.AddTarget(link.FindLevelParticleSystem("ps_mist"));
    mBubble.AddTarget(link.FindLevelParticleSystem("ps_bubblea"));
    JoinGroup("Orbels");
    cPhysicsEntity::Init();
}

void ceOrbel::Kill()
{
    ClearWatches();
    cPhysicsEntity::Kill();
}

cBody* ceOrbel::Spawn(const cString& name)
{
    ceOrbel* orbel = new ceOrbel();
    orbel->SetName(name);
    return orbel;
}

// Kinds ------------------------------------------------------------------------------------------------

void ceOrbel::ReadKindName()
{
    const std::string_view ending = KindEnding(mKind);
    uint32_t value = 0;
    // Reads leading digits of the ending and stops at the first other character. An ending of "07"
    // gives 7 and so colour 6; "ne" gives 0 and so -1, no colour.
    for (size_t i = 0; i < ending.size() && ending[i] >= '0' && ending[i] <= '9'; ++i)
        value = value * 10 + uint32_t(ending[i] - '0');
    mKindColour = int32_t(value) - 1;
    mKindStone = mKind == "orbel_stone";
    mKindFigure = StartsWith(mKind, "orbel_fig");
    mKindDrop = StartsWith(mKind, "orbel_pudrop");
    mKindEndingLength = int32_t(ending.size());
    std::copy(ending.begin(), ending.end(), mKindEnding);
}

int32_t ceOrbel::GetColorIndex(bool includeDrops) const
{
    // A drop reports -1 unless the caller asks for drops, so tint choices treat it as having no
    // colour.
    return !includeDrops && mKindDrop ? -1 : mKindColour;
}

bool ceOrbel::HasSameEnding(const cString& kind) const
{
    return GetKindEnding() == KindEnding(kind);
}

bool ceOrbel::IsStone() const
{
    return mKindStone;
}

bool ceOrbel::IsFigure() const
{
    return mKindFigure;
}

bool ceOrbel::IsTimeOrbel() const
{
    return StartsWith(mKind, "orbel_time");
}

bool ceOrbel::IsPickup() const
{
    return StartsWith(mKind, "orbel_pu_");
}

bool ceOrbel::IsDrop() const
{
    return mKindDrop;
}

cVector3 ceOrbel::GetScreenPosition() const
{
    cVector3 p = GetLocalPosition();
    // Shifts by half the width beyond 1600: a virtual width of 1920 adds 160, and 1600 adds
    // nothing. Only the copy is changed.
    p.x += float(GetGameLink().GetVirtualWidth() / 2 - 800);
    return p;
}

// Definition ---------------------------------------------------------------------------------------------

void ceOrbel::LoadDefinition(const cString& kind)
{
    // 1-2
    mKind = kind;
    ReadKindName();
    // Cleared first, since a script that sets no glow would otherwise leave the previous kind's in
    // place.
    SetStringProperty("ImageGlow", cString());
    RunFile("scripts/orbels/" + kind);
    // 3-4
    if (!IsSpawned())
        return;
    ReleaseModels();
    // 5-6
    BuildModels();
    // 7
    SetRadius(kDefinedRadius);
    SetMass(1.0f);
    // Radius and mass have just changed, and the inertia depends on both.
    MarkInertiaDirty();
}

void ceOrbel::ReleaseModels()
{
    DeleteModels();
    // The pointers would otherwise dangle after the deletion, and the null tests in the tint
    // helpers rely on them.
    mLock = mMaterial = mImage = mGlow = mShadow = nullptr;
    mLens = nullptr;
    mLensPending = false;
}

cSprite* ceOrbel::AddSprite(const cString& texture, const char* material, float size, bool billboard,
                            bool flipV)
{
    cSprite* sprite = new cSprite();
    sprite->SetYDown(true);
    // Starts invisible, so the first fade brings the sprite in without a flash.
    sprite->SetColor(kClear);
    if (!texture.IsEmpty())
        sprite->SetPartTextureByName(0, texture, 0);
    sprite->SetMaterialByName(material);
    sprite->SetSize(size, size);
    sprite->SetBillboard(billboard);
    if (flipV)
        sprite->SetUVRect(0.0f, 1.0f, 1.0f, 0.0f);
    AddModel(sprite);
    return sprite;
}

void ceOrbel::BuildModels()
{
    cGameLink& link = GetGameLink();
    mShadow = AddSprite("orbels/orbel_shadow", "GAME/020_entity_shadow", kSpriteSize, true, true);
    mImage = AddSprite(GetStringProperty("Image"), "GAME/030_entity", kSpriteSize, false, false);

    // The lock picture is drawn from the level's generator, so it shifts the level's sequence.
    const char* lock = "orbels/orbel_lock";
    // The second draw happens only when the first is below 66, so one or two numbers are used up.
    // The plain lock comes up in 34 % of cases and the other two in 33 % each.
    if (link.LevelRandom(100.0f) < 66.0f)
        lock = link.LevelRandom(100.0f) < 50.0f ? "orbels/orbel_lock_c" : "orbels/orbel_lock_b";
    mLock = AddSprite(lock, "GAME/065_overa", kSpriteSize, false, false);

    mLens = new cModel();
    mLens->SetVertexFormat(kVertexFormatColorTex);
    mLens->SetMaterialByName("GAME/020_entity_shadow");
    const cString picture = link.GetLevelImageB();
    if (!picture.IsEmpty())
        mLens->SetPartTextureByName(0, picture, 0);
    AddModel(mLens);

    const cString& glow = GetStringProperty("ImageGlow");
    // A glow text of "0" counts as none, like an empty one, and mGlow then stays null.
    if (!glow.IsEmpty() && !(glow == "0"))
        mGlow = AddSprite(glow, "GAME/060_additive",
                          GetColorIndex(false) == kSkull ? 2.0f * kSpriteSize : kSpriteSize, false, false);

    if (IsStone())
        mMaterial = AddSprite("orbels/orbel_stone_material", "GAME/035_over", kSpriteSize, true, true);
    else
        mMaterial = AddSprite("orbels/orbel_material", "GAME/060_additive", kSpriteSize, true, true);

    const cTintRow& row = kDefinitionTints;
    // Image, shadow and material fade in here. The lock stays clear until SetHeld or SetLocked
    // shows it, and the glow is not touched.
    mImage->StartColorFade(IsPlainTint() ? row.plain : IsFigure() ? row.figure : row.ordinary, 0.5f);
    mShadow->StartColorFade(kWhite, 1.0f);
    mMaterial->StartColorFade(RestingMaterialTint(), 1.0f);
}

// Tints --------------------------------------------------------------------------------------------------

bool ceOrbel::IsPlainTint() const
{
    // The colour-blind setting makes all orbels plain, whatever their kind.
    return IsStone() || GetColorIndex(false) >= 7 || GetGameLink().IsColorBlind();
}

cColor ceOrbel::RestingMaterialTint()
{
    if (IsStone())
        return kWhite;
    if (GetColorIndex(false) >= 7)
        return ScaleColorAlpha(GetHexProperty("Color"), 128);
    return 0x60ffffff;
}

void ceOrbel::RestoreTints()
{
    const cTintRow& row = kDefinitionTints;
    FadeTo(mImage, IsPlainTint() ? row.plain : IsFigure() ? row.figure : row.ordinary, 0.1f);
    FadeTo(mMaterial, RestingMaterialTint(), 0.1f);
    FadeTo(mShadow, 0xfeffffff, 0.1f);
}

void ceOrbel::RefreshGlow()
{
    if (!mImage)
        return;
    // Reset to clear first, so the image fades in from nothing each time, even when it was fully
    // visible.
    mImage->SetColor(kClear);
    if (IsPlainTint())
        mImage->StartColorFade(kRefreshTints.plain, 0.5f);
    else if (IsFigure())
        mImage->StartColorFade(kRefreshTints.figure, 1.0f);
    else
        mImage->StartColorFade(kRefreshTints.ordinary, 1.0f);
}

void ceOrbel::SetReleaseTints(bool lockedHeld)
{
    const cTintRow& row = lockedHeld ? kReleaseLockedTints : kReleaseTints;
    // Sets the colours at once where RestoreTints fades, so a released orbel shows its tint in the
    // same frame.
    SetTint(mImage, IsPlainTint() ? row.plain : IsFigure() ? row.figure : row.ordinary);
    SetTint(mMaterial, RestingMaterialTint());
}

// States -------------------------------------------------------------------------------------------------

void ceOrbel::ZeroMotion()
{
    // Momenta and velocities are stored separately, so both must go; forces are cleared too, or
    // they would push the body on the next step.
    mForce = cVector3();
    mTorque = cVector3();
    mLinearMomentum = cVector3();
    mAngularMomentum = cVector3();
    mVelocity = cVector3();
    mAngularVelocity = cVector3();
}

void ceOrbel::SetCollidable(bool on)
{
    mCollides = on;
    mCanBeHit = on;
}

void ceOrbel::SetHeld(bool held)
{
    // Repeated calls do nothing, so fades are not restarted and a moving orbel is not stopped by a
    // second release.
    if (mHeld == held)
        return;
    mHeld = held;
    if (held)
    {
        SetCollidable(false);
        mDynamic = false;
    }
    else
    {
        SetCollidable(true);
        // A locked orbel becomes solid again on release but stays fixed. A free one is stopped
        // before it turns dynamic, so it starts from rest.
        if (!mLocked)
        {
            ZeroMotion();
            mDynamic = true;
        }
        SetReleaseTints(mLocked);
        SetTint(mShadow, kWhite);
    }
    FadeTo(mLock, mLocked ? kWhite : kClear, 0.5f);
}

void ceOrbel::SetLocked(bool locked)
{
    if (mLocked == locked)
        return;
    mLocked = locked;
    // While held, the flag and the lock picture change but the body stays out of the physics;
    // SetHeld reads mLocked on release to decide whether it may move.
    if (mHeld)
    {
        FadeTo(mLock, locked ? kWhite : kClear, 0.5f);
        SetCollidable(false);
        mDynamic = false;
        return;
    }
    SetCollidable(true);
    if (locked)
    {
        // A locked orbel bounces others far less than a free one, 0.05 against 0.35.
        mRestitution = 0.05f;
        mFriction = 0.1f;
        mDynamic = false;
        FadeTo(mLock, kWhite, 0.5f);
        return;
    }
    ZeroMotion();
    mRestitution = 0.35f;
    mFriction = 0.12f;
    mDynamic = true;
    FadeTo(mLock, kClear, 0.5f);
    SetReleaseTints(false);
}

void ceOrbel::Dissolve()
{
    // The timer and the fades both last 1 s, so the sprites are clear as it runs out. Collision
    // ends at once, and the orbel no longer blocks others while it fades.
    mDissolveTimer = 1.0f;
    SetCollidable(false);
    mDynamic = false;
    FadeTo(mImage, kClear, 1.0f);
    FadeTo(mGlow, kClear, 1.0f);
    FadeTo(mLock, kClear, 1.0f);
    FadeTo(mShadow, kClear, 1.0f);
    FadeTo(mMaterial, kClear, 1.0f);
}

// Impacts ------------------------------------------------------------------------------------------------

void ceOrbel::OnCollision(float normalImpulse, float, cPhysicsEntity* other)
{
    const float j = normalImpulse;
    // Needs an impulse over 300 and a speed over 50 (2500 is its square), which keeps resting
    // contacts quiet. Written as negated tests, so a value that is not a number is turned away
    // too.
    if (!(j > 300.0f) || !(mVelocity.LengthSquared() > 2500.0f) || !other)
        return;
    // The draw below 3 is cut to 0, 1 or 2, giving variants 1 to 3.
    const int32_t variant = 1 + int32_t(mRandom.Float(3.0f));
    const cImpactSound* sound = &kMetalHit;
    if (other->GetType() == "ORBEL")
        sound = &kOrbelHit;
    else
    {
        // A body without a surface logs the missing property and sounds like metal.
        const cString& surface = other->GetStringProperty("Surface");
        if (surface == "stone")
            sound = &kClayHit;
        else if (surface == "wood")
            sound = &kWoodHit;
    }
    // An impulse of 400 against another orbel gives 0.32; one of 600 would give 0.48 and is held
    // at 0.4.
    float volume = sound->perImpulse * j;
    if (volume > sound->cap)
        volume = sound->cap;
    PlayHere(ImpactSoundName(*sound, variant), volume, 1.0f);
}

void ceOrbel::PlayHere(const cString& name, float volume, float pitch)
{
    GetGameLink().PlaySound(name, volume, (GetLocalPosition().x - 800.0f) / 1200.0f, pitch);
}
