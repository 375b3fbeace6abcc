// cpComposite.cpp -- a rigid body made of segments: the tiles and gears of the game
#include "scene/cpComposite.h"

#include "kernel/cCommand.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpLine.h"

namespace
{

const cCommandTemplate kCompositeCommands[] = {
    {cpComposite::kCmdAddLine, "AddLine 0 0 100 100"},
};

// The turning radius the composite's inertia is built for.
constexpr float kInertiaRadius = 200.0f;

float ArgumentValue(const cCommand* command, int32_t i)
{
    return i < command->GetArgumentCount() ? command->GetArgument(i)->GetValue() : 0.0f;
}

} // namespace

cpComposite::cpComposite()
{
    SetTypeName("Composite");
    mDynamic = false;
    mCollides = true;
    mCanBeHit = true;
}

cpComposite::~cpComposite()
{
    DeleteSegments();
    mSegments.Free();
}

void cpComposite::DeleteSegments()
{
    for (int32_t i = 0; i < mSegments.Count(); ++i)
    {
        cpLine* segment = mSegments.At(i);
        if (cPhysicsWorld* world = segment->GetWorld())
            world->RemoveEntity(segment);
        delete segment;
    }
    mSegments.Clear();
}

void cpComposite::RegisterCommands()
{
    if (NeedsCommands())
        AddCompositeCommands(*this);
}

void cpComposite::AddCompositeCommands(const cModule& module)
{
    module.AddCommands(kCompositeCommands);
    cBody::AddBodyCommands(module);
}

void cpComposite::ExecuteCommand(cCommand* command)
{
    if (command->GetId() != kCmdAddLine)
    {
        cBody::ExecuteCommand(command);
        return;
    }
    const cString& type = GetStringProperty("Type");
    float offset = 0.0f;
    if (type == "rotating")
        offset = 256.0f;
    else if (type == "rotatingsmall")
        offset = 128.0f;
    cpLine* segment = new cpLine();
    segment->SetPositionXYZ(ArgumentValue(command, 0) - offset, ArgumentValue(command, 1) - offset, 0.0f);
    segment->SetEndPoint(
        cVector3(ArgumentValue(command, 2) - offset, ArgumentValue(command, 3) - offset, 0.0f));
    segment->MarkBoundsDirty();
    AddSegment(segment);
}

void cpComposite::AddSegment(cpLine* segment)
{
    mSegments.PushBack(segment);
    if (cPhysicsWorld* world = GetPhysicsWorld())
        world->AddEntity(segment);
    else
        segment->ComputeBoundingBox();
    SetWorldMatrix(PlacedWorldMatrix());
    segment->AttachToOwner(this);
}

void cpComposite::Update(float dt, float frameDt)
{
    // The segments take the composite's placement as it stood before this update turns it, as a
    // Draw between two updates would leave it, whether or not a frame was drawn: they follow its
    // turning one update late, and a level stepped without drawing keeps its outlines under its tiles.
    SetWorldMatrix(PlacedWorldMatrix());
    cPhysicsEntity::Update(dt, frameDt);
    for (int32_t i = 0; i < mSegments.Count(); ++i)
    {
        cpLine* segment = mSegments.At(i);
        segment->ApplyParentMatrix(GetWorldMatrix());
        segment->Update(dt, frameDt);
    }
}

void cpComposite::ComputeInertia()
{
    const float i = 0.4f * GetMass() * kInertiaRadius * kInertiaRadius;
    mInertia.SetIdentity();
    mInertia.m[0] = mInertia.m[5] = mInertia.m[10] = i;
}
