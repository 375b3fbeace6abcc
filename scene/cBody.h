// cBody.h -- the scene node: placement, owned models, children, connections and lifecycle flags
//
// Every object that is updated each frame or drawn is a body: game entities, physics shapes, GUI
// widgets, the level and the screens. A body is a module, so it has a name, a type, properties,
// groups and script commands; its children in the module tree are its sub-bodies, and every child
// of a body must itself be a body. A draw layer or the level drives the two recursive passes,
// Update and Draw, once per frame.
//
// Ownership: a body owns its models and its children; both are deleted with it. Shown models are
// only borrowed (ShowModel). Connections are
// one-way references kept in step on both sides (B is in A's outgoing list exactly when A is in B's
// incoming list); deleting a body drops every connection that names it.
#pragma once
#include <cstdint>

#include "graphics/cShownModels.h"
#include "kernel/cArray.h"
#include "kernel/cMatrix.h"
#include "kernel/cModule.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

class cCommand;
class cModel;
class cProperty;

class cBody : public cModule
{
  public:
    // Property ids: 1 "Position", 2 "Direction"; 3 to 22 name the material of part (id - 3) of the
    // first model (no property is declared under them here; subclasses that declare properties in
    // that range handle them before passing other ids on).
    enum : int32_t
    {
        kPropPosition = 1,
        kPropDirection = 2,
        kPropFirstPartMaterial = 3,
        kPropLastPartMaterial = 22,
    };
    // Command ids of the type.
    enum : int32_t
    {
        kCmdConnectTo = 0,
        kCmdDisconnectFrom = 1,
    };

    // Type "BODY", the properties "Position" and "Direction"; registers the type's commands once.
    cBody();
    // Drops every connection both ways, deletes the children and the models.
    ~cBody() override;

    // Script side.
    // 0 "ConnectTo entity", 1 "DisconnectFrom entity": the parent's child of that name; nothing without
    // a parent or a match. Other ids do nothing.
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    // "Position" and "Direction" go through SetPosition and SetDirection (missing values count as 0).
    void CommitProperty(cProperty* property) override;
    // The module's script when the body persists; otherwise nothing, not even its subtree.
    cString TreeToScript(const cString& indent, bool recurse) override;

    // Virtual operations of the body, in this order.
    // Called by the level on a spawned body before it is named and attached. Empty here.
    virtual void Init();
    // Write the local translation; the rotation stays.
    virtual void SetPosition(const cVector3& position);
    virtual void SetPositionXYZ(float x, float y, float z);
    // dt is the simulation step that physics entities integrate with; frameDt drives the models and
    // turns a dead body into a removed one. Every child present when the pass starts is updated once,
    // even when bodies are added or removed meanwhile; bodies added during the pass wait for the next.
    virtual void Update(float dt, float frameDt);
    // World := local x parent, then the children, then the models (queue is passed to each model).
    virtual void Draw(const cMatrix& parent, int queue);
    // dead := true, visible := false: the subtree is no longer updated or drawn.
    virtual void Kill();
    // A new body of this class set up from this prototype; the base logs and returns null.
    virtual cBody* Spawn(const cString& name);
    // Local rotation whose Y axis points along d ((0, 0, 0) counts as (0, 1, 0)); the position stays.
    virtual void SetDirection(const cVector3& direction);

    // Registers "ConnectTo" and "DisconnectFrom" for this body's type when the type has no commands
    // yet. Subclasses with their own type call AddBodyCommands from their own registration.
    void RegisterCommands();
    static void AddBodyCommands(const cModule& module);

    // Models. AddModel makes this body the model's owner and marks the ancestors persistent.
    void AddModel(cModel* model);
    // Removes every occurrence; the model is not deleted.
    void RemoveModel(cModel* model);
    void DeleteModels();
    // Empties the list without deleting the models.
    void ClearModels();
    // No range check on i.
    cModel* GetModel(int32_t i) const { return mModels.At(i); }
    int32_t GetModelCount() const { return mModels.Count(); }
    // Models owned elsewhere (a flying effect's sprites on the HUD's particle host): updated and drawn
    // after the body's own models, never deleted by it. Their owner deletes them whenever it likes; a
    // deleted model leaves the list by itself, and this body going first lets go of them.
    void ShowModel(cModel* model) { mShownModels.Show(model); }
    void HideModel(cModel* model) { mShownModels.Hide(model); }
    const cShownModels& GetShownModels() const { return mShownModels; }

    // Placement. The world matrix is valid after the last Draw.
    void GetLocalPosition(cVector3& out) const { out = mLocal.Translation(); }
    void GetWorldPosition(cVector3& out) const { out = mWorld.Translation(); }
    cVector3 GetLocalPosition() const { return mLocal.Translation(); }
    cVector3 GetWorldPosition() const { return mWorld.Translation(); }
    // Row 1 of the local matrix, the local Y axis.
    cVector3 GetLocalDirection() const { return mLocal.Row(1); }
    cMatrix& GetLocalMatrix() { return mLocal; }
    const cMatrix& GetLocalMatrix() const { return mLocal; }
    const cMatrix& GetWorldMatrix() const { return mWorld; }
    void SetLocalMatrix(const cMatrix& m) { mLocal = m; }
    // For bodies that order their own drawing (animated objects) and so compute the world matrix.
    void SetWorldMatrix(const cMatrix& m) { mWorld = m; }
    // The world matrix from the local matrices of this body and the bodies above it, as the next Draw
    // from the top body computes it; for what must follow the body whether or not a frame was drawn.
    cMatrix PlacedWorldMatrix() const;

    // Flags.
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    // Visible and not frozen.
    bool IsActive() const { return mVisible && !mFrozen; }
    bool IsDead() const { return mDead; }
    bool IsRemoved() const { return mRemoved; }
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    bool IsFrozen() const { return mFrozen; }
    void SetSpawned(bool spawned = true) { mSpawned = spawned; }
    bool IsSpawned() const { return mSpawned; }
    void SetSolidInWireframe(bool solid) { mSolidInWireframe = solid; }
    bool IsSolidInWireframe() const { return mSolidInWireframe; }
    // Sets the persist flag on the parent and every further ancestor.
    void MarkAncestorsPersist();

    // Tree.
    // Null when this body is not active. restart: from the first child, else from the one after the
    // last returned; the next active child, or null at the end of the list.
    cBody* GetNextActiveChild(bool restart);
    cBody* GetChildBody(int32_t i) const { return static_cast<cBody*>(GetChild(i)); }
    // Deletes every child (each deletes its own subtree) and then the models.
    void DeleteChildren();

    // Connections; entries are found by identity and listed in name order.
    // Adds other to the outgoing list (and this to other's incoming list) unless it is there; with
    // mutual, then the same from other to this body.
    void ConnectTo(cBody* other, bool mutual);
    void DisconnectFrom(cBody* other, bool mutual);
    void ConnectOneWay(cBody* other) { ConnectTo(other, false); }
    void DisconnectOneWay(cBody* other) { DisconnectFrom(other, false); }
    void DisconnectFromAll();
    // Makes every body connected to this one disconnect from it.
    void DropIncomingConnections();
    int32_t GetOutgoingCount() const { return mOutgoing.Count(); }
    int32_t GetIncomingCount() const { return mIncoming.Count(); }
    // Null at or past the count.
    cBody* GetOutgoing(int32_t i) const;
    cBody* GetIncoming(int32_t i) const;
    bool IsConnectedTo(const cBody* other) const;

  private:
    // Connection lists are kept in name order but never rename their entries: two connected bodies
    // from different parents may share a name.
    static void InsertByName(cArray<cBody*>& list, cBody* body);
    static bool RemoveByIdentity(cArray<cBody*>& list, cBody* body);
    // The first model's part index for a material property id, or -1.
    int32_t MaterialPartOf(const cProperty* property) const;

    cArray<cModel*> mModels{16};
    cShownModels mShownModels;
    cMatrix mLocal;
    cMatrix mWorld;
    bool mVisible = true;
    bool mDead = false;
    bool mRemoved = false;
    bool mFrozen = false;
    bool mSpawned = false;
    cArray<cBody*> mOutgoing{16};
    cArray<cBody*> mIncoming{16};
    bool mSolidInWireframe = false;
    int32_t mChildCursor = 0;
};
