// ShapesTest.cpp -- the contact tests of the shapes and the composite's segments
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "kernel/cCommand.h"
#include "scene/cpPlane.h"
#include "scene/cpPoint.h"

namespace
{

// What a contact test should report. Rows that expect a miss leave the depth at 0 and the vectors
// empty, because ExpectContact reads those fields only when hit is true.
struct Expected
{
    bool hit;
    float depth;
    // For spheres and segments the normal points from the contact's a towards its b, and the point
    // lies halfway between the two overlapping surfaces.
    cVector3 normal, point;
};

void ExpectContact(const cContact& c, const Expected& e)
{
    // In a void helper ASSERT_EQ returns from the helper alone, so after a wrong flag the calling
    // test still runs its other cases and its deletes.
    ASSERT_EQ(c.hit, e.hit);
    if (!e.hit)
        return;
    EXPECT_NEAR(c.depth, e.depth, 1e-5f);
    EXPECT_NEAR(c.normal.x, e.normal.x, 1e-5f);
    EXPECT_NEAR(c.normal.y, e.normal.y, 1e-5f);
    EXPECT_NEAR(c.normal.z, e.normal.z, 1e-5f);
    EXPECT_NEAR(c.point.x, e.point.x, 1e-5f);
    EXPECT_NEAR(c.point.y, e.point.y, 1e-5f);
    EXPECT_NEAR(c.point.z, e.point.z, 1e-5f);
}

} // namespace

using ShapesTest = SceneTest;

// A point behaves here like a sphere of radius 0: the depth is the sum of the radii minus the
// distance of the centres, and a depth of exactly 0 still counts as a hit.
TEST_F(ShapesTest, SphereAgainstSphereAndPoint)
{
    struct Case
    {
        const char* what;
        cVector3 other;
        bool point;
        Expected e;
    };
    // For "overlap" the depth is 1 + 1 - 1.5 = 0.5. The surfaces stand at x = 1 and x = 1.5 - 1 =
    // 0.5, so the contact point is their middle, 0.75. Two equal centres give no direction for a
    // normal, and the expected answer is a miss.
    const Case cases[] = {
        {"overlap", {1.5f, 0, 0}, false, {true, 0.5f, {1, 0, 0}, {0.75f, 0, 0}}},
        {"touching", {2, 0, 0}, false, {true, 0.0f, {1, 0, 0}, {1, 0, 0}}},
        {"apart", {2.1f, 0, 0}, false, {false, 0, {}, {}}},
        {"same centre", {0, 0, 0}, false, {false, 0, {}, {}}},
        {"point inside", {0, 0.5f, 0}, true, {true, 0.5f, {0, 1, 0}, {0, 0.75f, 0}}},
        {"point outside", {0, 1.5f, 0}, true, {false, 0, {}, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cpSphere a;
        a.SetRadius(1.0f);
        cpSphere sphere;
        sphere.SetRadius(1.0f);
        cpPoint point;
        // The cast gives both branches of the conditional a common pointer type; cpPoint* and
        // cpSphere* alone have none.
        cPhysicsEntity* b = c.point ? static_cast<cPhysicsEntity*>(&point) : &sphere;
        b->SetPosition(c.other);
        cContact out;
        // The return value and the hit flag in the contact must agree, so both are held against
        // the same expectation.
        EXPECT_EQ(a.TestContact(out, b, true), c.e.hit);
        ExpectContact(out, c.e);
        if (out.hit)
        {
            // The object that was asked is a and its argument is b, which also fixes the sign of
            // the normal.
            EXPECT_EQ(out.a, &a);
            EXPECT_EQ(out.b, b);
        }
    }
}

// The segment's ends touch as if 1.0 smaller in radius than its middle.
TEST_F(ShapesTest, SegmentAgainstSphere)
{
    struct Case
    {
        const char* what;
        cVector3 centre;
        Expected e;
    };
    // The sphere has radius 3. In "middle" the depth is 3 - 2 = 1 and the point lies between y = 0
    // and y = 2 - 3 = -1. Beyond an end the radius counts as 2: at x = 11.5 the distance to the
    // end is 1.5, the depth 0.5, and the point lies between 10 and 11.5 - 2 = 9.5. A centre on the
    // line itself is a miss.
    const Case cases[] = {
        {"middle", {5, 2, 0}, {true, 1.0f, {0, 1, 0}, {5, -0.5f, 0}}},
        {"middle, below", {5, -2.5f, 0}, {true, 0.5f, {0, -1, 0}, {5, 0.25f, 0}}},
        {"before the first end", {-2, 0, 0}, {true, 0.0f, {-1, 0, 0}, {0, 0, 0}}},
        {"further before it", {-2.5f, 0, 0}, {false, 0, {}, {}}},
        {"past the second end", {11.5f, 0, 0}, {true, 0.5f, {1, 0, 0}, {9.75f, 0, 0}}},
        {"on the line", {5, 0, 0}, {false, 0, {}, {}}},
        {"far", {5, 4, 0}, {false, 0, {}, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cpLine* line = MakeLine(0, 0, 10, 0);
        cpSphere* sphere = MakeSphere(c.centre.x, c.centre.y, 3.0f);
        cContact out;
        line->TestContact(out, sphere, true);
        ExpectContact(out, c.e);

        // Asked from the sphere's side, the answer is the same, with the segment as a.
        cContact handed;
        // The roles do not swap with the caller, so the normal keeps pointing from the segment to
        // the sphere and one expected row serves both directions.
        sphere->TestContact(handed, line, true);
        ExpectContact(handed, c.e);
        if (handed.hit)
        {
            EXPECT_EQ(handed.a, line);
            EXPECT_EQ(handed.b, sphere);
        }
        delete line;
        delete sphere;
    }
}

// The shapes are placed so that geometry alone would not explain a miss: the two segments cross at
// (5, 0), and the sphere has radius 100. FALSE therefore means that the pair has no test.
TEST_F(ShapesTest, PairsWithoutATestNeverTouch)
{
    cpLine* l1 = MakeLine(0, 0, 10, 0);
    cpLine* l2 = MakeLine(5, -5, 5, 5);
    cpSphere* s = MakeSphere(0, 0, 100.0f);
    cpPoint p;
    cpPlane plane;
    cpComposite composite;
    // One contact is passed through all the calls, so the two checks after them show that none of
    // the pairs left a hit or an object in it.
    cContact out;
    EXPECT_FALSE(l1->TestContact(out, l2, true));
    EXPECT_FALSE(l1->TestContact(out, &p, true));
    EXPECT_FALSE(s->TestContact(out, &plane, true));
    EXPECT_FALSE(plane.TestContact(out, s, true));
    EXPECT_FALSE(plane.TestContact(out, &p, true));
    EXPECT_FALSE(s->TestContact(out, &composite, true));
    EXPECT_FALSE(composite.TestContact(out, s, true));
    EXPECT_FALSE(out.hit);
    EXPECT_EQ(out.a, nullptr);
    delete l1;
    delete l2;
    delete s;
}

// A segment counts as an infinite line against a plane: any that is not parallel touches.
TEST_F(ShapesTest, PlaneAgainstSegment)
{
    cpPlane plane;
    plane.SetPositionXYZ(0, 0, 5);
    plane.Draw(cMatrix::Identity(), 1); // the plane is its world matrix: normal -Z, point (0, 0, 5)
    EXPECT_TRUE(plane.IsGlobal());

    cpLine slanted;
    // The segment spans z from -1000 to -999 at x = 100 and ends far short of the plane at z = 5.
    // Extended along its direction it meets the plane at (100, 0, 5), with depth 0.
    slanted.SetPositionXYZ(100, 0, -1000);
    slanted.SetEndPoint(cVector3(100, 0, -999));
    cContact out;
    plane.TestContact(out, &slanted, true);
    ExpectContact(out, {true, 0.0f, {0, 0, -1}, {100, 0, 5}});

    cpLine* flat = MakeLine(0, 0, 10, 0);
    // This segment runs along x at z = 0, parallel to the plane, so there is no crossing point.
    // Only the return value is checked, since out was already used for the hit above.
    EXPECT_FALSE(plane.TestContact(out, flat, true));
    delete flat;
}

// Both shapes must be settled before their bounds and inertia are read. The line's ends are given
// in mixed order to show that minimum and maximum are taken for each axis separately.
TEST_F(ShapesTest, BoundsOfEachShape)
{
    cpSphere* s = MakeSphere(10, 20, 3.0f);
    cpLine* l = MakeLine(4, 5, 1, 9);
    Settle(s);
    Settle(l);
    EXPECT_EQ(s->GetRadius(), 3.0f);
    EXPECT_EQ(s->GetWorldMin(), cVector3(7, 17, -3));
    EXPECT_EQ(s->GetWorldMax(), cVector3(13, 23, 3));
    EXPECT_EQ(l->GetWorldMin(), cVector3(1, 5, 0));
    EXPECT_EQ(l->GetWorldMax(), cVector3(4, 9, 0));
    // The bounding radius of a segment is its full length: from (4, 5) to (1, 9) it is the root of
    // 9 + 16, which is 5.
    EXPECT_FLOAT_EQ(static_cast<cBoundedObject*>(l)->GetRadius(), 5.0f);
    // A solid sphere has inertia 2/5 m r², here 0.4 * 1 * 9 = 3.6.
    EXPECT_FLOAT_EQ(s->GetInertia().m[0], 0.4f * 1.0f * 9.0f);
    delete s;
    delete l;
}

// AddLine subtracts an offset from both ends, chosen by the composite's "Type" string: 256 for
// "rotating", 128 for "rotatingsmall" and 0 for the plain tile.
TEST_F(ShapesTest, AddLineCentresTheLinesOfTurningTiles)
{
    class cTile : public cpComposite
    {
      public:
        cTile()
        {
            SetType("TILE");
            RegisterCommands();
            RegisterStringProperty(100, 0, "Type", "");
        }
        void UpdateProperty(cProperty* p) override
        {
            // Property 100 belongs to this class alone, so it is kept from the base class, and
            // other ids are passed on.
            if (p->GetId() != 100)
                cpComposite::UpdateProperty(p);
        }
        void CommitProperty(cProperty* p) override
        {
            if (p->GetId() != 100)
                cpComposite::CommitProperty(p);
        }
    };
    struct Case
    {
        const char* type;
        cVector3 first, second;
    };
    // With "rotatingsmall" the corner 512 becomes 512 - 128 = 384 and 0 becomes -128. These whole
    // numbers are exact in a float, so the vectors can be compared for equality.
    const Case cases[] = {{"rotating", {-256, -256, 0}, {256, 256, 0}},
                          {"rotatingsmall", {-128, -128, 0}, {384, 384, 0}},
                          {"plain", {0, 0, 0}, {512, 512, 0}}};
    for (const Case& c : cases)
    {
        cTile tile;
        tile.SetStringProperty("Type", c.type);
        Run(&tile, "AddLine 0 0 512 512");
        // The lines below dereference segment 0, so the test must stop here if the command added
        // none.
        ASSERT_EQ(tile.GetSegmentCount(), 1);
        EXPECT_EQ(tile.GetSegment(0)->GetPosition(), c.first) << c.type;
        EXPECT_EQ(tile.GetSegment(0)->GetEndPoint(), c.second) << c.type;
        EXPECT_EQ(tile.GetSegment(0)->GetOwner(), &tile);
        EXPECT_FALSE(tile.GetSegment(0)->IsDynamic());
    }
    // The default line of the template, and a composite without "Type" (offset 0, with a log line).
    cTile tile;
    Run(&tile, "AddLine");
    EXPECT_EQ(tile.GetSegment(0)->GetEndPoint(), cVector3(100, 100, 0));
    cpComposite bare;
    cCommand command;
    command.Parse(cpComposite::kCmdAddLine, false, "BODY", "AddLine 1 2 3 4");
    // The parsed command is handed straight to the composite, without going through the
    // interpreter as Run does.
    bare.ExecuteCommand(&command);
    EXPECT_EQ(bare.GetSegment(0)->GetPosition(), cVector3(1, 2, 0));
    // Lines() runs from oldest to newest, so back() is the latest message. The line is still added
    // after it.
    EXPECT_EQ(log.Lines().back(), "Unnamed|BODY|2|Cannot get string property 'Type'. Property not found.");
}

// Segments follow their composite at its update, whether or not a frame was drawn since it moved:
// a scene stepped without drawing keeps its outlines under its bodies.
TEST_F(ShapesTest, SegmentsFollowTheCompositeDrawnOrNot)
{
    cpComposite gear;
    gear.AddSegment(MakeLine(10, 0, 20, 0));
    gear.SetPositionXYZ(100, 0, 0);
    gear.Update(0.0f, 0.0f);
    // The segment was given in the composite's own coordinates, so 100 + 10 = 110. From the update
    // on, its position and bounds are read as world values.
    EXPECT_EQ(gear.GetSegment(0)->GetPosition(), cVector3(110, 0, 0)) << "not drawn yet";
    EXPECT_EQ(gear.GetSegment(0)->GetEndPoint(), cVector3(120, 0, 0));
    EXPECT_EQ(gear.GetSegment(0)->GetWorldMin(), cVector3(110, 0, 0));
    gear.Draw(cMatrix::Identity(), 1);
    // Moving after a draw checks that the update does not reuse the placement of that draw.
    gear.SetPositionXYZ(100, 50, 0);
    gear.Update(0.0f, 0.0f);
    EXPECT_EQ(gear.GetSegment(0)->GetPosition(), cVector3(110, 50, 0)) << "moved since its draw";
    EXPECT_EQ(gear.GetWorldMatrix().Translation(), cVector3(100, 50, 0));

    // Under a moved body, never drawn: the body's placement counts as its Draw would count it.
    cBody holder;
    // The holder is declared before the tile, so the tile is destroyed first, while its holder
    // still exists.
    holder.SetPositionXYZ(0, 1000, 0);
    cpComposite tile;
    tile.AttachTo(&holder);
    tile.SetPositionXYZ(5, 0, 0);
    tile.AddSegment(MakeLine(0, 0, 10, 0));
    EXPECT_EQ(tile.GetSegment(0)->GetPosition(), cVector3(5, 1000, 0)) << "placed when added";
    tile.Update(0.0f, 0.0f);
    EXPECT_EQ(tile.GetSegment(0)->GetEndPoint(), cVector3(15, 1000, 0));
    // A copy is taken, so that the comparison below sets the placement before the draw against the
    // one after it.
    const cMatrix placed = tile.GetWorldMatrix();
    holder.Draw(cMatrix::Identity(), 1);
    EXPECT_EQ(tile.GetWorldMatrix().Translation(), placed.Translation()) << "the same as drawn";
}
