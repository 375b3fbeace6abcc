// ceGameEntity.cpp -- a scripted level entity: properties, definition, moves, fades, sizes, removal
#include "entities/ceGameEntity.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityPlay.h"
#include "entities/EntitySprites.h"
#include "entities/ceDetectorSphere.h"
#include "entities/ceOrbel.h"
#include "game/WholeNumber.h"
#include "game/cLevel.h"
#include "graphics/cSprite.h"
#include "kernel/cCommand.h"
#include "kernel/cProperty.h"
#include "kernel/cTarq.h"
#include "scene/cPhysicsEntity.h"

namespace
{

// The properties in the order they are registered: id, name, text or number, default text, sort key
// (the property writer puts larger keys first, so a saved entity gets its size, then its ground
// centre, then its picture back before the rest).
struct cPropertyRow
{
    // Doubles as the index into mProperties, so it must be unique among the rows and lie from 0 to
    // kPropertyCount - 1.
    int32_t id;
    const char* name;
    // True registers a text property that starts as defaultText; false registers a number that
    // starts at 0, and defaultText is then not read.
    bool text;
    const char* defaultText;
    int32_t sortKey;
};
// Registration follows the row order but storage follows the id: "EditorColor" is the second row,
// yet it lands in mProperties[2].
const cPropertyRow kProperties[] = {
    {ceGameEntity::kPropImage, "Image", true, "", 100},
    {ceGameEntity::kPropEditorColor, "EditorColor", true, "ffffffff", 0},
    {ceGameEntity::kPropType, "Type", true, "", 0},
    {ceGameEntity::kPropNameText, "NameText", true, "", 0},
    {ceGameEntity::kPropEditorShape, "EditorShape", false, "", 0},
    {ceGameEntity::kPropRadius, "Radius", false, "", 0},
    {ceGameEntity::kPropHiddenGroup, "HiddenGroup", false, "", 0},
    {ceGameEntity::kPropClickable, "Clickable", false, "", 0},
    {ceGameEntity::kPropSize, "Size", false, "", 103},
    {ceGameEntity::kPropGroundCenter, "GroundCenter", false, "", 102},
    {ceGameEntity::kPropSaveState, "Save_EntityState", false, "", 0},
    {ceGameEntity::kPropSaveStateTimer, "Save_EntityStateTimer", false, "", 0},
    {ceGameEntity::kPropSaveStateTimerMax, "Save_EntityStateTimerMax", false, "", 0},
    {ceGameEntity::kPropSaveInternalTimer, "Save_InternalTimer", false, "", 0},
};

const cCommandTemplate kEntityCommands[] = {
    {ceGameEntity::kCmdAddStage, "AddStage stage"},
};

const char* const kDefinitionFolder = "scripts/";
const char* const kImageMaterial = "GAME/030_entity";
const char* const kBelowMaterial = "GAME/017_belowentity";
const char* const kCollectibleGlowMaterial = "GAME/018_additive";
const char* const kGlowMaterial = "GAME/060_additive";
const char* const kBlob = "particles/blob_01";
const char* const kBubbles = "particles/particles_bubbles_01";
const char* const kTransparent = "gui/main/maingui_transparent";
constexpr cColor kWhite = 0xFFFFFFFF;
constexpr cColor kClear = 0x00FFFFFF;

// The stretching controls and how much each stretches.
struct cStretch
{
    const char* definition;
    float factor;
};
// "controls/image_sr" must stay the first row, because UpdateSpinControls recognises it by the
// address &kStretches[0] when it adds the sway.
const cStretch kStretches[] = {
    {"controls/image_sr", 1.0f},
    {"controls/image_srb", 5.0f},
    {"controls/image_src", 15.0f},
};

// The result points into the static table, so it stays valid and may be compared by address; null
// means the definition is not a stretching control.
const cStretch* StretchOf(const cString& definition)
{
    for (const cStretch& s : kStretches)
        if (definition == s.definition)
            return &s;
    return nullptr;
}

} // namespace

ceGameEntity::ceGameEntity()
{
    // 1.
    SetType("GAMEENTITY");
    SetPersist();
    // A provisional seed; Init replaces this generator with one seeded by DrawEntitySeed.
    mRandom.SeedFromTickCount();
    // 2.
    for (const cPropertyRow& row : kProperties)
        mProperties[row.id] = row.text
                                  ? RegisterStringProperty(row.id, row.sortKey, row.name, row.defaultText)
                                  : RegisterProperty(row.id, 0.0f, row.sortKey, row.name);
    // 3.
    if (NeedsCommands())
    {
        AddBodyCommands(*this);
        AddCommands(kEntityCommands);
    }
}

ceGameEntity::~ceGameEntity()
{
    // The array holds plain pointers to strings allocated in ExecuteCommand, so each string is
    // deleted before the array itself is freed.
    for (int32_t i = mStageNames.Count() - 1; i >= 0; --i)
        delete mStageNames.At(i);
    mStageNames.Free();
}

cBody* ceGameEntity::Spawn(const cString& name)
{
    ceGameEntity* entity = new ceGameEntity();
    entity->SetName(name);
    return entity;
}

ceDetectorSphere* ceGameEntity::GetDetector() const
{
    return mDetector.Get();
}

void ceGameEntity::Init()
{
    JoinGroup("GameEntities");
    mRandom = cRandom(DrawEntitySeed());
}

void ceGameEntity::ExecuteCommand(cCommand* command)
{
    if (command->GetId() != kCmdAddStage)
    {
        cBody::ExecuteCommand(command);
        return;
    }
    // "AddStage" without an argument still appends a stage, with an empty name, and it counts in
    // GetStageCount and AdvanceStage.
    const cString stage = command->GetArgumentCount() > 0 ? command->GetArgument(0)->GetText() : cString();
    mStageNames.PushBack(new cString(stage));
}

// Properties.

void ceGameEntity::UpdateProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    // The pointer test settles shared ids: the inherited "Name" also has id 0, but mProperties[0]
    // holds "Image", so "Name" falls through to the module branch below.
    if (id >= 0 && id < kPropertyCount && mProperties[id] == property)
    {
        // The save fields are copied out of the members, which change without their properties
        // being written; the other rows keep the value the property already holds.
        switch (id)
        {
        case kPropSaveState:
            property->SetValue(float(mState), 0);
            break;
        case kPropSaveStateTimer:
            property->SetValue(mStateTimer, 0);
            break;
        case kPropSaveStateTimerMax:
            property->SetValue(mStateTimerMax, 0);
            break;
        case kPropSaveInternalTimer:
            property->SetValue(mInternalTimer, 0);
            break;
        default:
            break;
        }
        return;
    }
    // "Name" stays the module's; "Position" and "Direction" share their ids with the editor
    // properties and are never refreshed from the body.
    if (id == 0)
        cModule::UpdateProperty(property);
    else if (id >= kPropertyCount)
        cBody::UpdateProperty(property);
}

// The reverse of UpdateProperty: a written value goes into its member or onto the picture. Picture
// work waits for IsSpawned, so catalogue prototypes hold the values without making sprites.
void ceGameEntity::CommitProperty(cProperty* property)
{
    const int32_t id = property->GetId();
    if (!(id >= 0 && id < kPropertyCount && mProperties[id] == property))
    {
        // Writing "Name" renames the entity and never makes a picture; "Position" and "Direction"
        // neither move nor turn it.
        if (id == 0)
            cModule::CommitProperty(property);
        else if (id >= kPropertyCount)
            cBody::CommitProperty(property);
        return;
    }
    const float value = property->GetValue(0);
    switch (id)
    {
    // Empty text and "0" both mean no picture; they leave a picture made earlier in place.
    case kPropImage:
        if (IsSpawned() && !property->GetText().IsEmpty() && property->GetText() != "0")
            MakeImage(property->GetText());
        break;
    case kPropRadius:
        mRadius = value;
        break;
    case kPropClickable:
        mClickable = value != 0.0f;
        break;
    case kPropSize:
        if (IsSpawned() && mImage)
            mImage->SetWidthKeepAspect(value);
        break;
    case kPropGroundCenter:
        if (IsSpawned())
        {
            // The picture hangs from its top left corner, so moving it by minus the centre puts
            // that point of the picture on the entity's origin: centre (40, 60) places the corner
            // at (-40, -60).
            const cVector3 centre = property->GetVector();
            if (mImage)
            {
                mImage->SetPosition(-centre.x, -centre.y, -centre.z);
                // "Size" may have been committed while there was no picture to scale, so the
                // stored width is applied again here.
                mImage->SetWidthKeepAspect(mProperties[kPropSize]->GetValue(0));
            }
            mGroundCenter = centre;
        }
        break;
    case kPropSaveState:
        mState = WholeNumber(value);
        break;
    case kPropSaveStateTimer:
        mStateTimer = value;
        break;
    case kPropSaveStateTimerMax:
        mStateTimerMax = value;
        break;
    case kPropSaveInternalTimer:
        mInternalTimer = value;
        break;
    default:
        break;
    }
}

int32_t ceGameEntity::HiddenGroup()
{
    // Read from the property on each call and not cached, so a group written by the script counts
    // from then on.
    return WholeNumber(mProperties[kPropHiddenGroup]->GetValue(0));
}

bool ceGameEntity::IsGlint()
{
    const int32_t group = HiddenGroup();
    return group >= 50 && group <= 59;
}

// Pictures.

// A picture committed again replaces the one before, which is deleted.
void ceGameEntity::MakeImage(const cString& texture)
{
    // Dropping first takes the old sprite off the body's models; otherwise it would stay there
    // once mImage points at the new one.
    DropSprite(mImage);
    // 1-2.
    cSprite* image = new cSprite();
    image->SetYDown(true);
    image->SetBillboard(false);
    image->EnsureParts(1);
    image->SetCornerOrigin(true);
    // The cModel base and the sprite each have a SetColor. Both get white here, and FadeImage
    // later compares and writes the same pair.
    static_cast<cModel*>(image)->SetColor(kWhite);
    image->SetColor(kWhite);
    image->SetVisible(true);
    image->SetPartTextureByName(0, texture, 0);
    image->SetMaterialByName(kImageMaterial);
    // 3.
    AddModel(image);
    // The geometry is rebuilt before the width and height are read for centring. A picture of 120
    // by 80 is then placed at (-60, -40), with its middle on the entity's origin.
    image->RebuildGeometry();
    image->SetPosition(-image->GetWidth() / 2.0f, -image->GetHeight() / 2.0f, 0.0f);
    mImage = image;
}

// Takes the pointer by reference so that the member itself becomes null. The sprite leaves the
// body's model list before it is deleted, or the body would keep a dangling pointer; a null sprite
// is ignored.
void ceGameEntity::DropSprite(cSprite*& sprite)
{
    if (!sprite)
        return;
    RemoveModel(sprite);
    delete sprite;
    sprite = nullptr;
}

void ceGameEntity::MakeGlow(const char* material, float width)
{
    DropSprite(mGlow);
    mGlow = MakeEntitySprite(kBlob, material);
    mGlow->SetCornerOrigin(true);
    // White with zero alpha: the glow is marked visible but shows nothing until its colour is
    // raised.
    mGlow->SetColor(kClear);
    mGlow->SetVisible(true);
    AddModel(mGlow);
    mGlow->SetWidthKeepAspect(width);
    mGlow->RebuildGeometry();
    // Half the width serves for both axes, which centres a square picture: width 96 gives (-48,
    // -48).
    mGlow->SetPosition(-width / 2.0f, -width / 2.0f, 0.0f);
}

void ceGameEntity::MakeHighlight()
{
    DropSprite(mHighlight);
    mHighlight = MakeEntitySprite(kBubbles, kGlowMaterial);
    mHighlight->SetCornerOrigin(true);
    mHighlight->SetVisible(true);
    mHighlight->SetFrameColumns(2);
    // A draw from 0 up to but not including 1 gives frame 0 to 3; 0.6 becomes 2.4 and is cut to
    // frame 2.
    mHighlight->SetFrame(int32_t(4.0f * LevelDraw()));
    mHighlight->SetWidthKeepAspect(112.0f);
    // Half of the 112 width set above, so the two numbers must change together. SetSize later
    // replaces both.
    mHighlight->SetPosition(-56.0f, -56.0f, 0.0f);
    AddModel(mHighlight);
    mHighlight->SetColor(0x80FFFFFF);
    static_cast<cModel*>(mHighlight)->SetColor(0x80FFFFFF);
    mHighlight->RebuildGeometry();
}

float ceGameEntity::LevelDraw()
{
    cLevel* level = GetPlayLevel();
    return level ? level->Random(1.0f) : mRandom.Float(1.0f);
}

// Definition.

void ceGameEntity::LoadDefinition(const cString& name)
{
    // 1.
    mDefinition = name;
    // The script has to run before anything below, because it sets the type, the group and the
    // picture that the later steps test.
    RunFile(kDefinitionFolder + name);
    // 2. Catalogue prototypes only read their properties.
    if (!IsSpawned())
        return;
    cLevel* level = GetPlayLevel();
    const cString type = GetStringProperty("Type");
    const int32_t group = HiddenGroup();
    const bool glint = IsGlint();
    // 3.
    if (StretchOf(name))
        JoinGroup("ImageSRs");
    if (name == "controls/bgview")
        JoinGroup("BGControls");
    // 4.
    if (type == "hidden")
    {
        JoinGroup("HOs");
        // Drawn before the tests, so the generator moves on by one here whether or not the entity
        // can be mirrored. A draw of 0.3 gives 30 and mirrors; 0.5 gives 50 and does not.
        const float r = LevelDraw();
        // A hidden object without a picture has nothing to mirror.
        if (r * 100.0f < 50.0f && group < 50 && mImage)
            mImage->SetUVRect(1.0f, 0.0f, 0.0f, 1.0f);
        if (group == 101 || glint)
        {
            // With no duration and no delay these groups skip the slow appearance that other
            // hidden objects get.
            mFadeDuration = 0.0f;
            mDelay = 0.0f;
        }
        else
        {
            // For draws between 0 and 1 the fade lasts 1 to 10 seconds and the delay 0.5 to 2.5;
            // two draws of 0.5 give 5.5 and 1.5. The spread keeps objects from appearing together.
            mFadeDuration = 1.0f + 9.0f * LevelDraw();
            mDelay = 0.5f + 2.0f * LevelDraw();
        }
        mFadeElapsed = 0.0f;
        if (level && level->GetStringProperty("Type") != "hidden" && mImage)
            mImage->SetMaterialByName(kBelowMaterial);
    }
    // 5.
    if ((group == 300 || group == 200) && level)
    {
        // The emitters feed particle systems that belong to the level and are found by name, which
        // is why this step needs a level.
        mFirstEmitter.AddTarget(level->FindParticleSystem("ps_bubbleb"));
        mSecondEmitter.AddTarget(level->FindParticleSystem("ps_blob"));
    }
    // 6.
    if (type == "collectible")
    {
        MakeGlow(kCollectibleGlowMaterial, 96.0f);
        if (mImage)
            mImage->SetMaterialByName(kBelowMaterial);
        // A level without the class gives no sensor: the collectible is then never picked up.
        cBody* spawned = level ? level->SpawnEntity("collectible_detector", "DETECTORSPHERE") : nullptr;
        // The cast covers both a null result and an entity of another class; mDetector then stays
        // empty.
        if (ceDetectorSphere* detector = dynamic_cast<ceDetectorSphere*>(spawned))
        {
            detector->SetRadius(32.0f);
            // The radius has just replaced the 15 set by the sphere's constructor, so the bounds
            // are marked as out of date before the sphere is placed.
            detector->MarkBoundsDirty();
            detector->SetPosition(GetLocalPosition());
            mDetector.Set(detector);
        }
    }
    // 7.
    if (group == 101 || glint)
    {
        // MakeGlow drops any earlier glow, so a collectible in one of these groups ends up with
        // this one and not the glow from step 6.
        MakeGlow(kGlowMaterial, glint ? 160.0f : 96.0f);
    }
    // 8.
    if (group == 101)
    {
        MakeHighlight();
        mVelocity = cVector3();
        // Only the texture is swapped. The sprite itself stays, so mImage remains non-null for the
        // code that sizes, places or fades it.
        if (name == "controls/ho_starcoin" && mImage)
            mImage->SetTextureByName(kTransparent, 0);
    }
    // 9.
    if ((group == 200 || group == 300) && mImage)
        mImage->SetMaterialByName(kBelowMaterial);
    // 10.
    if (group == 17)
        mWaiting = true;
}

// Moves.

void ceGameEntity::MoveTo(const cVector3& target, float duration, int32_t mode)
{
    // One list serves the whole recursion as the record of entities already reached, and it is
    // discarded when the call ends.
    std::vector<ceGameEntity*> moved;
    MoveAlong(target, duration, mode, moved);
}

// Every game entity connected to this one comes along, each once however the connections loop;
// other bodies there are not ours to move.
void ceGameEntity::MoveAlong(const cVector3& target, float duration, int32_t mode,
                             std::vector<ceGameEntity*>& moved)
{
    // Without this test two entities connected to each other would call back and forth without
    // end. The first path to reach an entity decides its target.
    if (std::find(moved.begin(), moved.end(), this) != moved.end())
        return;
    moved.push_back(this);
    // 1.
    mMoveDuration = duration;
    mMoveElapsed = 0.0f;
    mMoveMode = mode;
    mMoveStart = GetLocalPosition();
    // A follower receives the leader's target plus its own offset. With the leader at (100, 100),
    // a follower at (130, 90) and target (400, 300), the follower is sent to (430, 290).
    mMoveTarget = target;
    // A plain move forgets a body followed earlier; otherwise the new move would still aim at it.
    mMoveTargetBody.Set(nullptr);
    mState = kMoving;
    // 2.
    for (int32_t i = 0; i < GetIncomingCount(); ++i)
        if (ceGameEntity* follower = dynamic_cast<ceGameEntity*>(GetIncoming(i)))
            follower->MoveAlong(target + (follower->GetLocalPosition() - GetLocalPosition()), duration, mode,
                                moved);
}

void ceGameEntity::MoveToBody(cBody* target, float duration, int32_t mode)
{
    // A null target leaves a move already running as it is.
    if (!target)
        return;
    MoveTo(target->GetLocalPosition(), duration, mode);
    // Must come after MoveTo, which clears the watched body. Only this entity watches the target;
    // connected entities keep the fixed points worked out at the start.
    mMoveTargetBody.Set(target);
}

void ceGameEntity::FadeImage(cColor colour, float time)
{
    if (!mImage)
        return;
    if (time != 0.0f)
    {
        mImage->StartColorFade(colour, time);
        return;
    }
    // The fade state is reset first, so that a fade still running does not go on changing the
    // colour set here.
    mImage->SetFadeState(0, 0, 0.0f, 0.0f);
    // Both colours are tested because either may differ. When both already match, the sprite is
    // not marked dirty, so repeated calls with the same colour cost little.
    if (mImage->GetColor() != colour || static_cast<cModel*>(mImage)->GetColor() != colour)
    {
        mImage->SetColor(colour);
        static_cast<cModel*>(mImage)->SetColor(colour);
        mImage->MarkDirty();
    }
}

// Only starts the countdown. A non-zero timer is what IsRemoving reports, and calling this again
// sets the time back to its full length.
void ceGameEntity::StartRemoval()
{
    if (HiddenGroup() == 101)
    {
        // The fade lasts as long as the removal timer below, so the highlight is gone when the
        // time runs out.
        if (mHighlight)
            mHighlight->StartColorFade(kClear, 5.0f);
        mRemovalTimer = 5.0f;
    }
    else
    {
        mRemovalTimer = 1.0f;
    }
}

cVector3 ceGameEntity::GetScreenPosition() const
{
    return PlayfieldToHud(GetLocalPosition());
}

int32_t ceGameEntity::AdvanceStage()
{
    if (mStageNames.Count() == 0)
        return -1;
    // With three stages the index runs 0, 1, 2, 0. It starts at 0, so the first call gives 1, or 0
    // when there is a single stage. An index set past the end also returns to 0.
    mStage = mStage + 1 < mStageNames.Count() ? mStage + 1 : 0;
    return mStage;
}

void ceGameEntity::SetSize(float size)
{
    // 1.
    cProperty* sizeProperty = mProperties[kPropSize];
    // UpdateSpinControls calls this for its connected entities on each run, so an unchanged size
    // returns before any property is written.
    if (sizeProperty->GetValue(0) == size)
        return;
    // 2. The ground centre keeps its proportions; one that had no width takes the picture's.
    cProperty* centre = mProperties[kPropGroundCenter];
    // The old centre is read before the writes below replace it. A centre of (50, 30) has aspect
    // 0.6, so size 200 gives centre (100, 60) and radius 80.
    const float oldX = centre->GetValue(0);
    const float oldY = centre->GetValue(1);
    float aspect = 1.0f;
    if (oldX != 0.0f)
        aspect = oldY / oldX;
    else if (mImage && mImage->GetWidth() != 0.0f)
        aspect = mImage->GetHeight() / mImage->GetWidth();
    // "Size" goes first because committing "GroundCenter" reads it to scale the picture. That
    // commit also shifts the picture by the centre, so step 3 places it again by its real width
    // and height.
    SetProperty("Size", size, 0);
    SetProperty("GroundCenter", size / 2.0f, 0);
    SetProperty("GroundCenter", size / 2.0f * aspect, 1);
    SetProperty("Radius", size * 0.4f, 0);
    // 3.
    if (mImage)
        mImage->SetPosition(-mImage->GetWidth() / 2.0f, -mImage->GetHeight() / 2.0f, 0.0f);
    // 4.
    if (mHighlight)
    {
        // The highlight is twice as wide as the entity, so minus size is half its width: size 60
        // gives a width of 120 at (-60, -60).
        mHighlight->SetWidthKeepAspect(2.0f * size);
        mHighlight->SetPosition(-size, -size, 0.0f);
    }
}

void ceGameEntity::SetRotation(cBody* body, float angle)
{
    cMatrix& m = body->GetLocalMatrix();
    const float c = std::cos(angle), s = std::sin(angle);
    // Each row is where a local axis ends up. A quarter turn sends x to (0, 1) and y to (-1, 0).
    // The rows are overwritten, so any scale held in them is lost.
    m.SetRow(0, cVector3(c, s, 0.0f));
    m.SetRow(1, cVector3(-s, c, 0.0f));
    m.SetRow(2, cVector3(0.0f, 0.0f, 1.0f));
}

void ceGameEntity::UpdateSpinControls()
{
    const cStretch* stretch = StretchOf(mDefinition);
    if (!stretch)
        return;
    const cVector3 at = GetLocalPosition();
    constexpr float kPi = 3.14159265f;
    for (int32_t i = 0; i < GetOutgoingCount(); ++i)
    {
        // Connected bodies that are not game entities are passed over, since only a ceGameEntity
        // has a size to set.
        ceGameEntity* ray = dynamic_cast<ceGameEntity*>(GetOutgoing(i));
        if (!ray)
            continue;
        // 1.
        const cVector3 d = ray->GetLocalPosition() - at;
        // Only the distance in the plane counts. An offset of (30, 40) is 50 long, so
        // "controls/image_sr" sets size 50 and "controls/image_srb" sets 250.
        ray->SetSize(std::sqrt(d.x * d.x + d.y * d.y) * stretch->factor);
        // 2. Its local y axis points from the control to it.
        float angle = std::atan2(-d.x, d.y);
        // A ray straight to the right, offset (50, 0), has angle -pi/2, which turns its y axis to
        // (1, 0). The sway adds at most 0.08 pi, about 14 degrees either way, and repeats after
        // about 16.7 units of the control's own timer.
        if (stretch == &kStretches[0] && ray->HiddenGroup() == 16)
            angle += std::sin(mInternalTimer * 0.12f * kPi) * kPi * 0.08f;
        // 3.
        SetRotation(ray, angle);
        // Drawn last, so that it shows the size and turn just set.
        ray->Draw(cMatrix::Identity(), 1);
    }
}

// Contacts are searched in their stored order and the first orbel wins; a null body or one without
// contacts gives null.
ceOrbel* ceGameEntity::FindContactOrbel(const cPhysicsEntity* body)
{
    if (!body)
        return nullptr;
    for (int32_t i = 0; i < body->GetContactCount(); ++i)
    {
        cPhysicsEntity* other = body->GetContact(i).GetOther(body);
        // The static cast relies on the type text alone, so no class other than ceOrbel and its
        // descendants may call itself "ORBEL".
        if (other && other->GetType() == "ORBEL")
            return static_cast<ceOrbel*>(other);
    }
    return nullptr;
}
