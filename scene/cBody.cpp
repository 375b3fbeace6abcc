// cBody.cpp -- the scene node: placement, owned models, children, connections and lifecycle flags
#include "scene/cBody.h"

#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "kernel/cCommand.h"
#include "kernel/cProperty.h"

namespace
{

const cCommandTemplate kBodyCommands[] = {
    {cBody::kCmdConnectTo, "ConnectTo entity"},
    {cBody::kCmdDisconnectFrom, "DisconnectFrom entity"},
};

// The children of every body whose update pass is running, innermost pass last. A pass walks its own
// slice, so bodies attached meanwhile cannot shift it; a body deleted meanwhile nulls its entries.
cArray<cBody*> gUpdatePasses{64};

// The name a part's material is known by; empty for a part without one.
cString MaterialNameOf(const cMaterial* material)
{
    return material ? material->GetName() : cString();
}

} // namespace

cBody::cBody()
{
    SetType("BODY");
    RegisterCommands();
    RegisterProperty(kPropPosition, 0.0f, 0, "Position");
    RegisterProperty(kPropDirection, 0.0f, 0, "Direction");
}

cBody::~cBody()
{
    // Both directions are undone while the lists still exist, so no other body keeps a pointer to
    // this one.
    DisconnectFromAll();
    DropIncomingConnections();
    DeleteChildren();
    mModels.Free();
    mOutgoing.Free();
    mIncoming.Free();
    // The body may be deleted in the middle of an update pass, its parent's or one further out.
    // Nulling its entries makes those passes skip it.
    for (cBody*& entry : gUpdatePasses)
        if (entry == this)
            entry = nullptr;
}

void cBody::RegisterCommands()
{
    if (NeedsCommands())
        AddBodyCommands(*this);
}

void cBody::AddBodyCommands(const cModule& module)
{
    module.AddCommands(kBodyCommands);
}

// The name is looked up among the parent's children, so only siblings can be connected, and only
// one way. Without a parent, an argument or a match, the command does nothing.
void cBody::ExecuteCommand(cCommand* command)
{
    const int32_t id = command->GetId();
    if (id != kCmdConnectTo && id != kCmdDisconnectFrom)
        return;
    if (!GetParent() || command->GetArgumentCount() < 1)
        return;
    // A sibling of another kind (a model, a sound) cannot be connected.
    const cString& name = command->GetArgument(0)->GetText();
    cModule* found = GetParent()->FindChild(name);
    if (!found)
        return;
    cBody* other = dynamic_cast<cBody*>(found);
    if (!other)
    {
        Log(2, "Cannot connect to '" + name + "' [" + found->GetType() + "]: it is not a body.");
        return;
    }
    if (id == kCmdConnectTo)
        ConnectTo(other, false);
    else
        DisconnectFrom(other, false);
}

// Turns a property id into a zero-based part index: kPropFirstPartMaterial + 3 gives 3. Ids
// outside the range give -1.
int32_t cBody::MaterialPartOf(const cProperty* property) const
{
    const int32_t id = property->GetId();
    if (id < kPropFirstPartMaterial || id > kPropLastPartMaterial)
        return -1;
    return id - kPropFirstPartMaterial;
}

// Copies the body's state into the property; CommitProperty goes the other way. Ids that neither
// handles are passed on to cModule.
void cBody::UpdateProperty(cProperty* property)
{
    const int32_t part = MaterialPartOf(property);
    switch (property->GetId())
    {
    case kPropPosition:
        property->SetVector(mLocal.Translation());
        return;
    case kPropDirection:
        property->SetVector(mLocal.Row(1));
        return;
    default:
        break;
    }
    if (part >= 0)
    {
        // Part materials belong to the first model only. Without a model the property keeps the
        // text it had.
        if (mModels.Count() > 0)
        {
            cModel* model = mModels.At(0);
            model->EnsureParts(part + 1);
            property->SetText(MaterialNameOf(model->GetPartMaterial(part)));
        }
        return;
    }
    cModule::UpdateProperty(property);
}

void cBody::CommitProperty(cProperty* property)
{
    const int32_t part = MaterialPartOf(property);
    switch (property->GetId())
    {
    case kPropPosition:
        SetPosition(property->GetVector());
        return;
    case kPropDirection:
        // Direction is normalised on the way in, so committing (5, 0, 0) reads back as (1, 0, 0).
        SetDirection(property->GetVector());
        return;
    default:
        break;
    }
    if (part >= 0)
    {
        if (mModels.Count() > 0)
            mModels.At(0)->SetPartMaterialByName(part, property->GetText());
        return;
    }
    cModule::CommitProperty(property);
}

cString cBody::TreeToScript(const cString& indent, bool recurse)
{
    // An empty result drops the whole subtree from the script, persistent children included. That
    // is why MarkAncestorsPersist sets the flag all the way up.
    if (!IsPersist())
        return cString();
    return cModule::TreeToScript(indent, recurse);
}

void cBody::Init() {}

void cBody::SetPosition(const cVector3& position)
{
    mLocal.SetTranslation(position);
}

void cBody::SetPositionXYZ(float x, float y, float z)
{
    mLocal.SetTranslation(cVector3(x, y, z));
}

void cBody::Update(float dt, float frameDt)
{
    // Kill only marks the body; removal is flagged here, by the first update with a positive frame
    // time. While frameDt is 0 a dead body stays unflagged.
    if (mDead && frameDt > 0.0f)
        mRemoved = true;
    // Covers a persistent body whose direct parent does not persist, for example after being
    // attached to a new one.
    if (IsPersist() && GetParent() && !GetParent()->IsPersist())
        MarkAncestorsPersist();
    if (mDead || mFrozen)
        return;
    // Hiding a body or passing a frameDt of 0 stops only its models; the children below are still
    // updated.
    if (mVisible && frameDt != 0.0f)
    {
        for (int32_t i = 0; i < mModels.Count(); ++i)
            mModels.At(i)->Update(frameDt);
        mShownModels.Update(frameDt);
    }

    // This pass's slice starts behind those of the passes around it. If the outermost body has
    // three children they take entries 0 to 2; a child with two of its own uses 3 and 4, then
    // shrinks the array back to 3.
    const int32_t first = gUpdatePasses.Count();
    const int32_t count = GetChildCount();
    if (count == 0)
        return;
    gUpdatePasses.Resize(first + count);
    for (int32_t i = 0; i < count; ++i)
        gUpdatePasses.At(first + i) = GetChildBody(i);
    // The loop uses only locals and the shared array, no member of this body, so it can finish
    // even if a child's update deletes this body. Children attached meanwhile wait for the next
    // pass.
    for (int32_t i = 0; i < count; ++i)
    {
        // Re-read each time: a child's update may have grown (moved) the array or deleted a sibling.
        cBody* child = gUpdatePasses.At(first + i);
        if (child)
            child->Update(dt, frameDt);
    }
    gUpdatePasses.Resize(first);
}

// Worked out afresh from the local matrices up the chain, whereas mWorld holds what the last Draw
// computed. A parent that is not a body ends the chain.
cMatrix cBody::PlacedWorldMatrix() const
{
    const cBody* parent = dynamic_cast<const cBody*>(GetParent());
    return parent ? cMatrix::MultiplyAffine(mLocal, parent->PlacedWorldMatrix()) : mLocal;
}

void cBody::Draw(const cMatrix& parent, int queue)
{
    if (mDead || mFrozen)
        return;
    // Stored before the children are drawn, since it is their parent matrix. Children are drawn
    // even when this body is hidden; only dead or frozen cuts off the whole subtree.
    mWorld = cMatrix::MultiplyAffine(mLocal, parent);
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChildBody(i)->Draw(mWorld, queue);
    if (mVisible)
    {
        for (int32_t i = 0; i < mModels.Count(); ++i)
            mModels.At(i)->Draw(mWorld, queue != 0);
        mShownModels.Draw(mWorld, queue != 0);
    }
}

// The body stays in the tree with its children, but Update and Draw no longer reach any of them.
void cBody::Kill()
{
    mDead = true;
    mVisible = false;
}

cBody* cBody::Spawn(const cString& name)
{
    Log(3, cString("Cannot spawn Body '") + name + "'. Spawn function not implemented.");
    return nullptr;
}

void cBody::SetDirection(const cVector3& direction)
{
    cVector3 d = direction;
    // A zero vector cannot be normalised, so it falls back to the y axis.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        d = cVector3(0.0f, 1.0f, 0.0f);
    d.Normalize();
    // Looking from d back at the origin puts d itself in row 1.
    cMatrix rotation = cMatrix::LookAt(d, cVector3(), cVector3(0.0f, 0.0f, -1.0f));
    // Puts the old position back in place of LookAt's own translation, so turning does not move
    // the body. The rest of mLocal is replaced, including any scale it held.
    rotation.SetTranslation(mLocal.Translation());
    mLocal = rotation;
}

// The body owns the model from here on: DeleteModels will delete it.
void cBody::AddModel(cModel* model)
{
    mModels.PushBack(model);
    model->SetOwnerBody(this);
    MarkAncestorsPersist();
}

// Takes the model off the list without deleting it, so the caller has to look after it.
void cBody::RemoveModel(cModel* model)
{
    mModels.RemoveValue(model);
}

void cBody::DeleteModels()
{
    for (int32_t i = 0; i < mModels.Count(); ++i)
        delete mModels.At(i);
    mModels.Clear();
}

// Forgets the models without deleting them, unlike DeleteModels.
void cBody::ClearModels()
{
    mModels.Clear();
}

void cBody::MarkAncestorsPersist()
{
    for (cModule* m = GetParent(); m; m = m->GetParent())
        m->SetPersist(true);
}

// Call with restart true first, then false until null comes back. The cursor lives in the body, so
// two walks over the same children cannot be interleaved.
cBody* cBody::GetNextActiveChild(bool restart)
{
    if (!IsActive())
        return nullptr;
    mChildCursor = restart ? 0 : mChildCursor + 1;
    for (; mChildCursor < GetChildCount(); ++mChildCursor)
    {
        cBody* child = GetChildBody(mChildCursor);
        if (!child)
            return nullptr;
        if (child->IsActive())
            return child;
    }
    return nullptr;
}

void cBody::DeleteChildren()
{
    // Each child's destructor deletes its own subtree first and leaves this child list.
    DeleteChildModules();
    // The body's own models go too, not just its children.
    DeleteModels();
}

void cBody::InsertByName(cArray<cBody*>& list, cBody* body)
{
    // After every entry of the same name, so equal names keep their order of connection.
    int32_t i = list.Count();
    // Inserting a second B into A, B, C steps back past C, stops at the equal B and inserts at
    // index 2.
    while (i > 0 && list.At(i - 1)->GetName().Compare(body->GetName().CStr()) > 0)
        --i;
    list.InsertAt(i, body);
}

bool cBody::RemoveByIdentity(cArray<cBody*>& list, cBody* body)
{
    // Compares pointers, not names, because several bodies may share a name.
    const int32_t i = list.FindLast(body);
    if (i < 0)
        return false;
    list.RemoveAt(i);
    return true;
}

bool cBody::IsConnectedTo(const cBody* other) const
{
    return mOutgoing.FindLast(const_cast<cBody*>(other)) >= 0;
}

// A link is stored twice, in this body's mOutgoing and in the other's mIncoming, and the two must
// always change together. Connecting again adds no duplicate.
void cBody::ConnectTo(cBody* other, bool mutual)
{
    if (!other)
        return;
    if (!IsConnectedTo(other))
    {
        InsertByName(mOutgoing, other);
        InsertByName(other->mIncoming, this);
    }
    // The reverse call passes false; with true the two bodies would call each other without end.
    if (mutual)
        other->ConnectTo(this, false);
}

void cBody::DisconnectFrom(cBody* other, bool mutual)
{
    if (!other)
        return;
    if (RemoveByIdentity(mOutgoing, other))
        RemoveByIdentity(other->mIncoming, this);
    if (mutual)
        other->DisconnectFrom(this, false);
}

void cBody::DisconnectFromAll()
{
    while (mOutgoing.Count() > 0)
        DisconnectFrom(mOutgoing.At(mOutgoing.Count() - 1), false);
}

void cBody::DropIncomingConnections()
{
    // Goes through the other body's DisconnectFrom, which also takes that body out of mIncoming
    // here. The loop ends only because both halves of a link are removed together.
    while (mIncoming.Count() > 0)
        mIncoming.At(mIncoming.Count() - 1)->DisconnectFrom(this, false);
}

// An index out of range gives null, as in GetIncoming.
cBody* cBody::GetOutgoing(int32_t i) const
{
    return i >= 0 && i < mOutgoing.Count() ? mOutgoing.At(i) : nullptr;
}

cBody* cBody::GetIncoming(int32_t i) const
{
    return i >= 0 && i < mIncoming.Count() ? mIncoming.At(i) : nullptr;
}
