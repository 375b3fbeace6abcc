// BodyTest.cpp -- scene bodies: the update and draw passes, placement, models, connections, script side
#include "scene/cBody.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"

namespace
{

// Writes its name into a shared journal on every update and draw.
class cJournalBody : public cBody
{
  public:
    // The journal is borrowed and has to outlive the body.
    explicit cJournalBody(std::vector<std::string>* journal) : mJournal(journal) {}
    void Update(float dt, float frameDt) override
    {
        // The entry is written before the base call passes the update on, so a parent appears
        // ahead of its children.
        mJournal->push_back("U:" + std::string(GetName().CStr()));
        // Runs in the middle of the parent's pass over its children, which lets a test add or
        // delete siblings at that very moment.
        if (onUpdate)
            onUpdate(this);
        cBody::Update(dt, frameDt);
    }
    void Draw(const cMatrix& parent, int queue) override
    {
        mJournal->push_back("D:" + std::string(GetName().CStr()));
        cBody::Draw(parent, queue);
    }
    std::function<void(cJournalBody*)> onUpdate;

  private:
    std::vector<std::string>* mJournal;
};

// Counts its deletions.
class cCountedModel : public cModel
{
  public:
    // Shared by all instances and not reset between tests, so a test that reads it sets it to zero
    // first.
    static int deleted;
    ~cCountedModel() override { ++deleted; }
};
int cCountedModel::deleted = 0;

// Tells whether a draw pass reached the model, judged by its first part alone.
bool Queued(cModel* model)
{
    return model->GetPart(0)->queued;
}

} // namespace

class BodyTest : public SceneTest
{
  protected:
    // The tree goes in the destructor body, while the journal its bodies point to still exists,
    // since members are destroyed afterwards.
    ~BodyTest() override { delete top; }

    // The new body belongs to the tree under its parent, so a test deletes it only to make it
    // leave early.
    cJournalBody* Add(const char* name, cBody* parent)
    {
        cJournalBody* b = new cJournalBody(&journal);
        b->AttachAs(parent, name);
        return b;
    }

    std::vector<std::string> journal;
    cBody* top = new cBody();
};

// Which models of a subtree update and draw, by the flags of the body that carries them.
TEST_F(BodyTest, FlagsDecideWhatUpdatesAndDraws)
{
    struct Case
    {
        const char* what;
        bool kill, freeze, hide;
        float frameDt;
        bool modelUpdated, modelDrawn, childReached, removed;
    };
    // Hiding stops the body's own models but still reaches the child, while freezing stops both. A
    // dead body is removed only by an update with frame time above zero, even when frozen; until
    // then it neither updates nor draws.
    const Case cases[] = {
        {"plain", false, false, false, 0.1f, true, true, true, false},
        {"frame time 0", false, false, false, 0.0f, false, true, true, false},
        {"invisible", false, false, true, 0.1f, false, false, true, false},
        {"frozen", false, true, false, 0.1f, false, false, false, false},
        {"dead, frame time 0", true, false, false, 0.0f, false, false, false, false},
        {"dead", true, false, false, 0.1f, false, false, false, true},
        {"dead and frozen", true, true, false, 0.1f, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cBody body;
        cModel* model = new cModel();
        body.AddModel(model);
        cBody* child = new cBody();
        cModel* childModel = new cModel();
        child->AddModel(childModel);
        child->AttachAs(&body, "Child");
        if (c.kill)
            body.Kill();
        body.SetFrozen(c.freeze);
        if (c.hide)
            body.SetVisible(false);

        // The first time is 0.1 in every case and only the second varies, which shows that the
        // frame time drives the model clocks and the removal.
        body.Update(0.1f, c.frameDt);
        body.Draw(cMatrix::Identity(), 1);
        EXPECT_EQ(model->GetClock() > 0.0f, c.modelUpdated);
        EXPECT_EQ(Queued(model), c.modelDrawn);
        EXPECT_EQ(Queued(childModel), c.childReached);
        // The child has no flags of its own, so its clock runs when the parent passes the update
        // on and the frame time is above zero.
        EXPECT_EQ(childModel->GetClock() > 0.0f, c.childReached && c.frameDt > 0.0f);
        EXPECT_EQ(body.IsRemoved(), c.removed);
    }
}

TEST_F(BodyTest, ChildrenPassInNameOrderAndModelsDrawAfterChildren)
{
    // Added out of order on purpose: the pass goes by name, not by insertion. A1 follows C because
    // it is C's child, and the whole update pass ends before the draw pass starts.
    Add("B", top);
    Add("A", top);
    cJournalBody* c = Add("C", top);
    Add("A1", c);
    top->Update(0.1f, 0.1f);
    top->Draw(cMatrix::Identity(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"U:A", "U:B", "U:C", "U:A1", "D:A", "D:B", "D:C", "D:A1"}));
}

TEST_F(BodyTest, WorldMatrixIsLocalTimesParent)
{
    cBody* child = Add("Child", top);
    top->SetPositionXYZ(10, 20, 0);
    child->SetPositionXYZ(1, 2, 3);
    // The world position is read after a draw, which carries the parent's matrix down: (10, 20, 0)
    // plus (1, 2, 3) gives (11, 22, 3), and the local position stays as set.
    top->Draw(cMatrix::Identity(), 1);
    EXPECT_EQ(child->GetWorldPosition(), cVector3(11, 22, 3));
    EXPECT_EQ(child->GetLocalPosition(), cVector3(1, 2, 3));
}

// Every child present when the pass starts updates once, whatever its siblings add or delete.
TEST_F(BodyTest, ChildrenAddedOrRemovedDuringThePassUpdateOnce)
{
    cJournalBody* m = Add("M", top);
    cJournalBody* p = Add("P", top);
    cJournalBody* z = Add("Z", top);
    Add("N", top);
    // The pass starts with M, N, P and Z. M's additions wait for the next pass although Zz sorts
    // last, and P deletes Z before its turn, leaving M, N and P in the journal.
    m->onUpdate = [&](cJournalBody*)
    {
        Add("A", top);  // sorts before the running child
        Add("Zz", top); // and after every child
    };
    p->onUpdate = [&](cJournalBody*) { delete z; }; // a later sibling goes
    top->Update(0.1f, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"U:M", "U:N", "U:P"}));

    journal.clear();
    m->onUpdate = nullptr;
    // Now the pass holds A, M, N, P and Zz. M has already updated when P takes it out, and the gap
    // it leaves must not make the pass skip Zz.
    p->onUpdate = [&](cJournalBody*) { top->RemoveChild(m); }; // an earlier sibling leaves
    top->Update(0.1f, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"U:A", "U:M", "U:N", "U:P", "U:Zz"}));
    delete m; // taken out of the tree above
}

TEST_F(BodyTest, NextActiveChildSkipsHiddenAndFrozenChildren)
{
    Add("A", top)->SetVisible(false);
    Add("B", top);
    Add("C", top)->SetFrozen(true);
    Add("D", top);
    // True starts the search from the first child and false goes on after the one returned last,
    // so the parent keeps the place between calls.
    cBody* first = top->GetNextActiveChild(true);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName().CStr(), "B");
    cBody* second = top->GetNextActiveChild(false);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName().CStr(), "D");
    EXPECT_EQ(top->GetNextActiveChild(false), nullptr);
    // A frozen parent offers no child at all, although B and D are still active themselves.
    top->SetFrozen(true);
    EXPECT_EQ(top->GetNextActiveChild(true), nullptr);
}

TEST_F(BodyTest, DirectionReadsBackNormalisedAndKeepsThePosition)
{
    struct Case
    {
        cVector3 set, expect;
    };
    // A zero vector has no direction and falls back to (0, 1, 0); the others are scaled to length
    // one, so (5, 0, 0) reads back as (1, 0, 0).
    const Case cases[] = {{{0, 0, 0}, {0, 1, 0}}, {{5, 0, 0}, {1, 0, 0}}, {{0, -2, 0}, {0, -1, 0}}};
    for (const Case& c : cases)
    {
        // Set before the direction in each round, so that a direction change which disturbed the
        // position would show.
        top->SetPositionXYZ(3, 4, 5);
        top->SetDirection(c.set);
        cVector3 d(top->GetProperty("Direction", 0), top->GetProperty("Direction", 1),
                   top->GetProperty("Direction", 2));
        EXPECT_NEAR(d.x, c.expect.x, 1e-6f);
        EXPECT_NEAR(d.y, c.expect.y, 1e-6f);
        EXPECT_NEAR(d.z, c.expect.z, 1e-6f);
        EXPECT_EQ(top->GetLocalPosition(), cVector3(3, 4, 5));
    }
}

TEST_F(BodyTest, PositionFromScriptCountsMissingValuesAsZero)
{
    cBody* body = Add("Body", top);
    // The two missing values are set to zero, giving (5, 0, 0).
    Run(body, "sp Position 5");
    EXPECT_EQ(body->GetLocalPosition(), cVector3(5, 0, 0));
    Run(body, "sp Position 1 2 3");
    EXPECT_EQ(body->GetLocalPosition(), cVector3(1, 2, 3));
    EXPECT_FLOAT_EQ(body->GetProperty("Position", 2), 3.0f);
}

TEST_F(BodyTest, ConnectionsStayInStepOnBothSides)
{
    cBody* a = Add("A", top);
    cBody* b = Add("B", top);
    cBody* c = Add("C", top);
    a->ConnectTo(b, false);
    // Connecting again to the same body changes nothing, so both counts stay at one.
    a->ConnectTo(b, false);
    EXPECT_EQ(a->GetOutgoingCount(), 1);
    EXPECT_EQ(b->GetIncomingCount(), 1);
    EXPECT_EQ(b->GetOutgoingCount(), 0);

    // True connects both ways: each of the two bodies gets the other in its outgoing and its
    // incoming list.
    a->ConnectTo(c, true);
    EXPECT_EQ(c->GetOutgoing(0), a);
    EXPECT_EQ(a->GetIncoming(0), c);
    EXPECT_EQ(a->GetOutgoing(1), c);
    // An index past the end gives null.
    EXPECT_EQ(a->GetOutgoing(2), nullptr);

    // Deleting a body takes it out of its partners' lists in both directions, so neither B nor C
    // keeps a pointer to it.
    delete a;
    EXPECT_EQ(b->GetIncomingCount(), 0);
    EXPECT_EQ(c->GetIncomingCount(), 0);
    EXPECT_EQ(c->GetOutgoingCount(), 0);
}

TEST_F(BodyTest, ConnectCommandsFindSiblingsByName)
{
    cBody* a = Add("A", top);
    cBody* b = Add("B", top);
    Run(a, "ConnectTo B");
    EXPECT_TRUE(a->IsConnectedTo(b));
    // A name that no sibling has leaves the existing connection alone.
    Run(a, "ConnectTo Nobody");
    EXPECT_EQ(a->GetOutgoingCount(), 1);
    Run(a, "DisconnectFrom B");
    EXPECT_EQ(a->GetOutgoingCount(), 0);
    EXPECT_EQ(b->GetIncomingCount(), 0);

    // Without a parent there are no siblings to search, so the command connects nothing.
    cBody orphan;
    Run(&orphan, "ConnectTo B");
    EXPECT_EQ(orphan.GetOutgoingCount(), 0);
}

// A sibling that is no body (a plain module here) is refused, not taken for one.
TEST_F(BodyTest, ConnectCommandsRefuseSiblingsThatAreNotBodies)
{
    cBody* a = Add("A", top);
    cBody* b = Add("B", top);
    a->ConnectTo(b, false);
    cModule* plain = new cModule();
    plain->SetName("Plain");
    plain->SetType("PLAIN");
    plain->AttachTo(top);
    // Both commands are refused with the same message, and the connection to B has to survive the
    // refused disconnect too.
    for (const char* line : {"ConnectTo Plain", "DisconnectFrom Plain"})
    {
        // Cleared for each command, so the last line cannot be left over from the one before.
        log.Clear();
        Run(a, line);
        EXPECT_EQ(a->GetOutgoingCount(), 1) << line;
        EXPECT_TRUE(a->IsConnectedTo(b)) << line;
        ASSERT_FALSE(log.Lines().empty()) << line;
        EXPECT_EQ(log.Lines().back(), "A|BODY|2|Cannot connect to 'Plain' [PLAIN]: it is not a body.")
            << line;
    }
}

// Bodies of one name under different parents may both connect to one body.
TEST_F(BodyTest, ConnectionListsNeverRenameTheirBodies)
{
    cBody* hub = Add("Hub", top);
    cBody* left = Add("Left", top);
    cBody* right = Add("Right", top);
    cBody* one = Add("Orbel", left);
    cBody* two = Add("Orbel", right);
    // Names are unique among siblings, not across the tree, so the hub's incoming list holds two
    // bodies called Orbel. Renaming one there would break lookups by name such as the last check.
    one->ConnectTo(hub, false);
    two->ConnectTo(hub, false);
    EXPECT_EQ(hub->GetIncomingCount(), 2);
    EXPECT_STREQ(one->GetName().CStr(), "Orbel");
    EXPECT_STREQ(two->GetName().CStr(), "Orbel");
    EXPECT_EQ(left->FindChild("Orbel"), one);
}

TEST_F(BodyTest, ModelsMarkTheAncestorsPersistentAndDieWithTheBody)
{
    cBody* mid = Add("Mid", top);
    cBody* leaf = Add("Leaf", mid);
    cCountedModel::deleted = 0;
    cCountedModel* model = new cCountedModel();
    leaf->AddModel(model);
    EXPECT_EQ(model->GetOwnerBody(), leaf);
    // Adding a model marks the bodies above its owner but not the owner itself.
    EXPECT_TRUE(mid->IsPersist());
    EXPECT_TRUE(top->IsPersist());
    EXPECT_FALSE(leaf->IsPersist());

    // With no parent there is nobody to mark. This body lives until the test ends, so its model is
    // not yet in the deletion count checked below.
    cBody loose;
    loose.AddModel(new cCountedModel());
    EXPECT_FALSE(loose.IsPersist());

    leaf->AddModel(new cCountedModel());
    // Removing a model gives its ownership back to the caller, which is why it is deleted by hand
    // next. The other model goes with the leaf, which makes two deletions.
    leaf->RemoveModel(model);
    EXPECT_EQ(leaf->GetModelCount(), 1);
    delete model;
    delete mid; // with the leaf and its remaining model
    EXPECT_EQ(cCountedModel::deleted, 2);
}

// A borrowed model draws with its host, is never deleted by it, and either side may go first.
TEST_F(BodyTest, ShownModelsDrawWithTheHostAndOutliveItOrLeaveIt)
{
    cCountedModel::deleted = 0;
    cBody* host = Add("Host", top);
    cBody* other = Add("Other", top);
    cCountedModel* first = new cCountedModel();
    cCountedModel* second = new cCountedModel();
    // Queued looks at part 0, so both models get at least one part before they are drawn.
    first->EnsureParts(1);
    second->EnsureParts(1);
    host->ShowModel(first);
    host->ShowModel(first); // once only
    host->ShowModel(second);
    EXPECT_EQ(host->GetShownModels().Count(), 2);
    // Shown models are kept apart from owned ones and do not count as the host's own.
    EXPECT_EQ(host->GetModelCount(), 0);

    top->Draw(cMatrix(), 1);
    EXPECT_TRUE(Queued(first));
    EXPECT_TRUE(Queued(second));

    // Shown on another host: it moves there.
    other->ShowModel(second);
    // A model is shown on one host at a time, and GetShownOn points to that host's list.
    EXPECT_EQ(host->GetShownModels().Count(), 1);
    EXPECT_EQ(second->GetShownOn(), &other->GetShownModels());

    // The owner deletes its model while shown: the host forgets it.
    delete first;
    EXPECT_EQ(host->GetShownModels().Count(), 0);
    // Drawing again goes through the host's list after the deletion, where a pointer left behind
    // would be used.
    top->Draw(cMatrix(), 1);

    // The host goes first: the model survives and knows it is shown nowhere.
    delete other;
    // Only the first model has been deleted so far; the host that showed the second did not take
    // it along.
    EXPECT_EQ(cCountedModel::deleted, 1);
    EXPECT_EQ(second->GetShownOn(), nullptr);
    delete second;
    EXPECT_EQ(cCountedModel::deleted, 2);
}

TEST_F(BodyTest, TreeScriptNeedsThePersistFlag)
{
    cBody* child = Add("Child", top);
    child->SetPersist(true);
    // The persistent child is not enough: a root without the flag writes nothing, not even for its
    // children.
    EXPECT_STREQ(top->TreeToScript("", true).CStr(), "");
    top->SetPersist(true);
    EXPECT_NE(std::string(top->TreeToScript("", true).CStr()).find("> \"Child\""), std::string::npos);
}

TEST_F(BodyTest, SpawningFromTheBaseLogsAndGivesNothing)
{
    top->SetName("Proto");
    EXPECT_EQ(top->Spawn("ORBEL"), nullptr);
    EXPECT_EQ(log.Lines().back(), "Proto|BODY|3|Cannot spawn Body 'ORBEL'. Spawn function not implemented.");
}

// Material properties (ids 3 to 22) act on the first model's parts, and only when there is a model.
TEST_F(BodyTest, MaterialPropertiesReachTheFirstModelsParts)
{
    class cMaterialBody : public cBody
    {
      public:
        // The offset from kPropFirstPartMaterial is the part index, so this property reads the
        // material of part 3.
        cMaterialBody() { RegisterStringProperty(kPropFirstPartMaterial + 3, 0, "Material3", ""); }
    };
    cMaterialBody bare;
    // Without a model the property reads as an empty string.
    EXPECT_STREQ(bare.GetStringProperty("Material3").CStr(), "");

    // Declared outside the inner block, so it outlives the body and the model whose part points to
    // it.
    cMaterial material; // not managed: no resource manager is needed
    material.SetName("GAME/050_orbel");
    {
        cMaterialBody body;
        cModel* model = new cModel();
        body.AddModel(model);
        EXPECT_STREQ(body.GetStringProperty("Material3").CStr(), "");
        // Four parts is just enough for index 3, the one that gets the material next.
        EXPECT_EQ(model->GetPartCount(), 4);
        model->SetPartMaterial(3, &material);
        EXPECT_STREQ(body.GetStringProperty("Material3").CStr(), "GAME/050_orbel");
    }
}
