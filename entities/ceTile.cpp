// ceTile.cpp -- a tile of the playfield: a sprite with a collision outline, or a rotating gear
#include "entities/ceTile.h"

#include "entities/EntitySprites.h"
#include "graphics/cSprite.h"
#include "kernel/cProperty.h"
#include "scene/cpLine.h"

#include <cstring>

namespace
{

constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;
constexpr cColor kHeldColor = 0x80FFFFFF;
constexpr float kFadeSeconds = 1.0f;
// Pictures and outlines read from the top-left corner of the picture.
const char* const kTileFolder = "tiles/";
const char* const kKindFolder = "scripts/tiles/";
const char* const kMaskFolder = "scripts/tilemasks/";
const char* const kSpriteMaterial = "GAME/028_belowentity";
const char* const kAxleMaterial = "GAME/035_over";
const char* const kShadowMaterial = "GAME/020_entity_shadow";
// A tile pushed this far above the top of the playfield is gone.
constexpr float kLostAboveY = -128.0f;
// Gravity in screen space (y down); it cannot move a pinned gear, only weigh on its turn.
constexpr float kGravity = 2000.0f;
// The shadow lies this far below the gear in world space.
constexpr float kShadowDrop = 16.0f;

// Masses of the two gear sizes, and the motor of each: the gain and the spin it drives toward
// (unmirrored; mirroring reverses the spin).
struct cGearLook
{
    const char* type;
    float mass;
    float motorGain;
    float motorSpin;
};
const cGearLook kGears[] = {
    {"rotating", 6.0f, 15.0f, -150000.0f},
    {"rotatingsmall", 1.2f, 10.0f, 100000.0f},
};

const cGearLook* GearOf(const cString& type)
{
    for (const cGearLook& gear : kGears)
        if (type == gear.type)
            return &gear;
    return nullptr;
}

// A model fades in from transparent white.
void FadeIn(cSprite* sprite)
{
    sprite->SetColor(kClear);
    sprite->StartColorFade(kWhite, kFadeSeconds);
}

// The motor kinds end in "motor"; read in place, as every update asks.
bool EndsWithMotor(const cString& kind)
{
    const int32_t length = kind.Length();
    return length >= 5 && std::memcmp(kind.CStr() + length - 5, "motor", 5) == 0;
}

} // namespace

ceTile::ceTile()
{
    SetType("TILE");
    RegisterCommands();
    RegisterStringProperty(kPropImage, 0, "Image", "");
    RegisterStringProperty(kPropType, 0, "Type", "");
    RegisterStringProperty(kPropSurface, 0, "Surface", "");
    mFriction = 0.5f;
    mRestitution = 0.1f;
    mLinearDamping = 0.2f;
    mAngularDamping = 0.2f;
    mDynamic = false;
    mRotates = false;
}

// The sprite, shadow and axle are models of the body and go with it.
ceTile::~ceTile() = default;

void ceTile::RegisterCommands()
{
    cpComposite::RegisterCommands();
}

cBody* ceTile::Spawn(const cString& name)
{
    ceTile* tile = new ceTile();
    tile->SetName(name);
    return tile;
}

void ceTile::ExecuteCommand(cCommand* command)
{
    cpComposite::ExecuteCommand(command);
}

void ceTile::UpdateProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    if (id < kPropImage || id > kPropSurface)
        cPhysicsEntity::UpdateProperty(property);
}

void ceTile::CommitProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    if (id < kPropImage || id > kPropSurface)
        cPhysicsEntity::CommitProperty(property);
}

bool ceTile::IsGearType()
{
    return GearOf(GetStringProperty("Type")) != nullptr;
}

void ceTile::LoadDefinition(const cString& kind, bool mirrored)
{
    // 1-2. The kind script sets "Image", "Type" and "Surface".
    mMirrored = mirrored;
    mKind = kind;
    RunFile(kKindFolder + kind);
    // 3. Catalogue entries only read their kind.
    if (!IsSpawned())
        return;
    // 4. The outline; a second definition replaces the first one's.
    DeleteSegments();
    RunFile(kMaskFolder + kind);
    // 5. The pictures of an earlier definition go, axle and shadow included, so that each is made
    // again below for the new kind.
    DeletePictures();
    // 6-8. The picture, its top-left corner (top-right when mirrored) at the body's position; the last
    // texel column and row are left out.
    mSprite = MakeEntitySprite(kTileFolder + GetStringProperty("Image"), kSpriteMaterial);
    if (SizeSpriteToImage(mSprite))
    {
        const float w = mSprite->GetWidth();
        const float h = mSprite->GetHeight();
        mSprite->SetPosition(mirrored ? -w / 2.0f : w / 2.0f, h / 2.0f, 0.0f);
        const float u = (w - 1.0f) / w;
        const float v = (h - 1.0f) / h;
        if (mirrored)
            mSprite->SetUVRect(u, 0.0f, 0.0f, v);
        else
            mSprite->SetUVRect(0.0f, 0.0f, u, v);
    }
    FadeIn(mSprite);
    AddModel(mSprite);
    // 9-10.
    SetMass(1.0f);
    MarkInertiaDirty();
    if (mirrored)
        MirrorOutline();
    // 11.
    if (IsGearType())
        MakeGear();
}

void ceTile::DeletePictures()
{
    DeleteModels();
    mSprite = nullptr;
    mShadow = nullptr;
    mAxle = nullptr;
}

void ceTile::MirrorOutline()
{
    for (int32_t i = 0; i < GetSegmentCount(); ++i)
    {
        cpLine* segment = GetSegment(i);
        const cVector3 first = segment->GetPosition();
        const cVector3 second = segment->GetEndPoint();
        segment->SetPosition(cVector3(-first.x, first.y, first.z));
        segment->SetEndPoint(cVector3(-second.x, second.y, second.z));
        segment->MarkBoundsDirty();
        segment->CaptureLocalPlacement();
    }
}

void ceTile::MakeGear()
{
    const cGearLook* gear = GearOf(GetStringProperty("Type"));
    mDynamic = true;
    mRotates = true;
    mFixed = true;
    SetMass(gear->mass);
    MarkInertiaDirty();
    mSprite->SetPosition(0.0f, 0.0f, 0.0f);
    const cString image = kTileFolder + GetStringProperty("Image");
    mAxle = MakeEntitySprite(image + "_axle", kAxleMaterial);
    SizeSpriteToImage(mAxle);
    FadeIn(mAxle);
    AddModel(mAxle);
    mShadow = MakeEntitySprite(image + "_shadow", kShadowMaterial);
    SizeSpriteToImage(mShadow);
    FadeIn(mShadow);
    AddModel(mShadow);
}

void ceTile::SetHeld(bool held)
{
    if (mSprite)
        mSprite->SetColor(held ? kHeldColor : kWhite);
    mCollides = !held;
    mCanBeHit = !held;
    mDynamic = !held && IsGearType();
}

void ceTile::FadeOut()
{
    mFadeTimer = kFadeSeconds;
    for (cSprite* sprite : {mSprite, mShadow, mAxle})
        if (sprite)
            sprite->StartColorFade(kClear, kFadeSeconds);
}

void ceTile::Update(float dt, float frameDt)
{
    // 1.
    if (GetLocalPosition().y < kLostAboveY && !IsDead())
        Kill();
    // 2. Gravity and, for the motor kinds, the drive toward a steady spin about the screen axis.
    if (mDynamic)
    {
        AddForce(cVector3(0.0f, kGravity * GetMass(), 0.0f));
        const cGearLook* gear = GearOf(GetStringProperty("Type"));
        if (gear && EndsWithMotor(mKind))
        {
            const float k = gear->motorGain;
            const float target = mMirrored ? -gear->motorSpin : gear->motorSpin;
            cVector3 l = GetAngularMomentum();
            l.x -= l.x * dt * k;
            l.y -= l.y * dt * k;
            l.z += (target - l.z) * dt * k;
            SetAngularMomentum(l);
        }
    }
    // 3. Counted in frame time, the clock of the sprite's own fade: the level updates fixed tiles
    // once a frame with a short step, so the outline goes when the picture has faded.
    if (mFadeTimer != 0.0f)
    {
        mFadeTimer -= frameDt;
        if (mFadeTimer <= 0.0f)
        {
            mFadeTimer = 0.0f;
            Kill();
        }
    }
    // 4-5.
    TurnAxleAndShadow();
    // 6.
    cpComposite::Update(dt, frameDt);
}

// The axle stays upright on the pin; the shadow turns with the gear but always lies 16 units below it
// in world space.
void ceTile::TurnAxleAndShadow()
{
    const cMatrix& turn = GetLocalMatrix();
    if (mAxle)
    {
        cMatrix& axle = mAxle->GetLocalMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                axle.At(r, c) = turn.At(c, r);
        axle.SetTranslation(cVector3());
    }
    if (mShadow)
    {
        // (0, drop, 0) times the transposed rotation.
        mShadow->GetLocalMatrix().SetTranslation(cVector3(turn.At(0, 1), turn.At(1, 1), turn.At(2, 1)) *
                                                 kShadowDrop);
    }
}
