// HashSpaceTest.cpp -- the hash space: cell ranges, levels, neighbours, re-insertion and its counter
#include "scene/cHashSpace.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/cHashSection.h"

namespace
{

std::set<std::string> CellNames(const cPhysicsEntity* e)
{
    std::set<std::string> names;
    for (const cHashSection* cell : e->GetCells())
        names.insert(cell->GetName().CStr());
    return names;
}

std::set<const cPhysicsEntity*> Neighbours(const cPhysicsEntity* e)
{
    return std::set<const cPhysicsEntity*>(e->GetNeighbours().begin(), e->GetNeighbours().end());
}

// A segment whose box is the given one (z 0).
cpLine* BoxLine(float x0, float y0, float x1, float y1)
{
    cpLine* l = MakeLine(x0, y0, x1, y1);
    Settle(l);
    return l;
}

} // namespace

class HashSpaceTest : public SceneTest
{
  protected:
    ~HashSpaceTest() override
    {
        for (cPhysicsEntity* e : entities)
        {
            space.Remove(e);
            delete e;
        }
    }
    template <typename T> T* Keep(T* e)
    {
        entities.push_back(e);
        return e;
    }

    cHashSpace space;
    std::vector<cPhysicsEntity*> entities;
};

TEST_F(HashSpaceTest, BoxesLieInTheCellsTheyCover)
{
    cpSphere* cube = Keep(MakeSphere(15.95f, 15.95f, 15.95f));
    Settle(cube);
    cube->SetPositionXYZ(15.95f, 15.95f, 15.95f);
    cube->Update(0.0f, 0.0f);
    space.Insert(cube);
    EXPECT_EQ(CellNames(cube), (std::set<std::string>{"0:0,0,0"}));

    cpSphere* unit = Keep(MakeSphere(0, 0, 1.0f));
    Settle(unit);
    space.Insert(unit);
    EXPECT_EQ(CellNames(unit), (std::set<std::string>{"0:-1,-1,-1", "0:-1,-1,0", "0:-1,0,-1", "0:-1,0,0",
                                                      "0:0,-1,-1", "0:0,-1,0", "0:0,0,-1", "0:0,0,0"}));
    EXPECT_EQ(unit->GetHashRange().count, 8);

    cpLine* point = Keep(BoxLine(10, 10, 10, 10));
    space.Insert(point);
    EXPECT_EQ(point->GetHashRange().level, 0);
    EXPECT_EQ(CellNames(point), (std::set<std::string>{"0:0,0,0"}));
    EXPECT_NE(space.GetCells().Find("0:-1,0,-1"), nullptr);
    EXPECT_EQ(space.GetCells().Find("0:5,5,5"), nullptr);
}

TEST_F(HashSpaceTest, CellNamesHashAsTheirBytes)
{
    int32_t h = 0;
    for (char c : std::string("0:0,0,0"))
        h = int32_t(uint32_t(h) * 31u + uint32_t(c));
    EXPECT_EQ(HashString("0:0,0,0"), h);
    EXPECT_EQ(HashString("\xE9"), -23); // bytes above 127 count as negative
    EXPECT_EQ(HashString("a\xE9"), int32_t(97u * 31u - 23u));
}

TEST_F(HashSpaceTest, FinerCellsNestInTheirHalvedParents)
{
    cHashSection* a = space.GetCell(1, -1, 0, 0, true);
    cHashSection* b = space.GetCell(1, 1, 0, 0, true);
    EXPECT_STREQ(a->GetParent()->GetName().CStr(), "0:-1,0,0");
    EXPECT_STREQ(b->GetParent()->GetName().CStr(), "0:0,0,0");
    EXPECT_EQ(space.GetCell(0, 0, 0, 0, false), b->GetParent());
    EXPECT_EQ(space.GetCell(0, 7, 7, 7, false), nullptr);
    EXPECT_EQ(space.GetCells().Find("1:-1,0,0"), a);
}

TEST_F(HashSpaceTest, NeighboursAreMutualAndLeaveWithRemoval)
{
    cpLine* a = Keep(BoxLine(1, 1, 5, 5));
    cpLine* b = Keep(BoxLine(2, 2, 6, 6));
    cpLine* far = Keep(BoxLine(100, 100, 101, 101));
    space.Insert(a);
    space.Insert(b);
    space.Insert(far);
    EXPECT_EQ(a->GetNeighbourCount(), 1);
    EXPECT_EQ(b->GetNeighbourCount(), 1);
    EXPECT_TRUE(a->IsNeighbour(b) && b->IsNeighbour(a));
    EXPECT_EQ(far->GetNeighbourCount(), 0);

    space.Remove(b);
    EXPECT_EQ(a->GetNeighbourCount(), 0);
    EXPECT_EQ(b->GetCells().Count(), 0);
    space.Remove(b); // not in the space: nothing
    EXPECT_EQ(space.GetCell(0, 0, 0, 0, false)->GetObjectCount(), 1);
}

TEST_F(HashSpaceTest, SecondInsertionIsRefused)
{
    cpLine* a = Keep(BoxLine(1, 1, 40, 5));
    space.Insert(a);
    space.Insert(a);
    EXPECT_EQ(a->GetCells().Count(), 2);
    EXPECT_EQ(log.Lines().back(), "HashSpace||2|Object already added to HashSpace.");
}

TEST_F(HashSpaceTest, OnlyCrossingACellBorderReinserts)
{
    cpSphere* s = Keep(MakeSphere(16, 16, 4.0f));
    Settle(s);
    space.Insert(s);
    s->SetPositionXYZ(20, 16, 0);
    s->Update(0.0f, 0.0f);
    space.UpdateObject(s);
    EXPECT_EQ(space.GetReAddCount(), 0);
    s->SetPositionXYZ(30, 16, 0);
    s->Update(0.0f, 0.0f);
    space.UpdateObject(s);
    EXPECT_EQ(space.GetReAddCount(), 1);
    EXPECT_EQ(CellNames(s), (std::set<std::string>{"0:0,0,-1", "0:0,0,0", "0:1,0,-1", "0:1,0,0"}));
}

TEST_F(HashSpaceTest, CrowdedCellsSendNewcomersOneLevelFiner)
{
    space.SetThreshold(2);
    for (int i = 0; i < 3; ++i)
        space.Insert(Keep(BoxLine(1, 1, 2, 2)));
    cpLine* late = Keep(BoxLine(1, 1, 2, 2));
    space.Insert(late);
    EXPECT_EQ(late->GetHashRange().level, 1);
    EXPECT_EQ(late->GetNeighbourCount(), 3); // nested cells still make neighbours
    // A box that would cost more than its budget of cells at the finer level stays coarse.
    cpLine* wide = Keep(BoxLine(0, 0, 63, 63));
    space.Insert(wide);
    EXPECT_EQ(wide->GetHashRange().level, 0);
    cpLine* narrow = Keep(BoxLine(0, 0, 31, 31));
    space.Insert(narrow);
    EXPECT_EQ(narrow->GetHashRange().level, 1);
}

// Unsound boxes are never filed, and an entity whose box turns unsound leaves until it is sound again.
TEST_F(HashSpaceTest, NonFiniteBoxesStayOut)
{
    for (float bad : {NAN, INFINITY, 1e20f})
    {
        SCOPED_TRACE(bad);
        cpSphere* s = Keep(MakeSphere(bad, 0, 5.0f));
        Settle(s);
        space.Insert(s);
        EXPECT_EQ(s->GetCells().Count(), 0);

        cpSphere* t = Keep(MakeSphere(0, 0, 5.0f));
        Settle(t);
        space.Insert(t);
        t->SetPositionXYZ(bad, 0, 0);
        t->Update(0.0f, 0.0f);
        space.UpdateObject(t);
        EXPECT_EQ(t->GetCells().Count(), 0);
        EXPECT_EQ(t->GetNeighbourCount(), 0);
        t->SetPositionXYZ(0, 0, 0);
        t->Update(0.0f, 0.0f);
        space.UpdateObject(t);
        EXPECT_EQ(t->GetCells().Count(), 8);
    }
}

// No size can stall a step: a box of more cells than the space files is kept out and marked (logged
// once), and filed again once it is small enough.
TEST_F(HashSpaceTest, OversizedBoxesAreKeptOutAndMarked)
{
    const float limit = std::cbrt(float(cHashSpace::kMaxFiledCells)) * cHashSpace::kCellSize; // 512
    struct Case
    {
        float radius;
        bool filed;
    };
    const Case cases[] = {{limit / 2 - 1, true}, {limit / 2 + 32, false}, {2000.0f, false}, {2.0e7f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        cpSphere* s = Keep(MakeSphere(0, 0, c.radius));
        Settle(s);
        space.Insert(s);
        EXPECT_EQ(s->GetCells().Count() > 0, c.filed);
        EXPECT_EQ(s->IsOversized(), !c.filed);
        EXPECT_LE(s->GetCells().Count(), cHashSpace::kMaxFiledCells);
    }

    log.Clear();
    cpSphere* grows = Keep(MakeSphere(20000, 0, 4.0f)); // away from the boxes above
    Settle(grows);
    cpSphere* near = Keep(MakeSphere(20008, 0, 1.0f));
    Settle(near);
    space.Insert(grows);
    space.Insert(near);
    ASSERT_TRUE(grows->IsNeighbour(near));
    grows->SetRadius(3000.0f);
    for (int step = 0; step < 3; ++step)
    {
        Settle(grows);
        space.UpdateObject(grows);
    }
    EXPECT_EQ(grows->GetCells().Count(), 0);
    EXPECT_EQ(near->GetNeighbourCount(), 0) << "its cells are left";
    EXPECT_TRUE(grows->IsOversized());
    int logged = 0;
    for (const std::string& line : log.Lines())
        logged += line.find("covers more than 4096 cells") != std::string::npos;
    EXPECT_EQ(logged, 1) << "logged once, not at every step";

    grows->SetRadius(4.0f);
    Settle(grows);
    space.UpdateObject(grows);
    EXPECT_FALSE(grows->IsOversized());
    EXPECT_TRUE(grows->IsNeighbour(near));
}

// A space of cell size 0 sizes its cells by the first entity it files.
TEST_F(HashSpaceTest, ZeroCellSizeTakesTheFirstEntitysLargestExtent)
{
    space.SetCellSize(0.0f);
    cpLine* point = Keep(BoxLine(3, 3, 3, 3));
    space.Insert(point);
    EXPECT_EQ(point->GetCells().Count(), 0) << "a point gives no size";
    EXPECT_EQ(space.GetCellSize(), 0.0f);

    cpLine* first = Keep(BoxLine(0, 0, 100, 40));
    space.Insert(first);
    EXPECT_FLOAT_EQ(space.GetCellSize(), 100.0f);
    EXPECT_EQ(first->GetHashRange().x1, 1); // 100 / 100 lies in the next cell
    cpLine* later = Keep(BoxLine(150, 0, 199, 10));
    space.Insert(later);
    EXPECT_FLOAT_EQ(space.GetCellSize(), 100.0f);
    EXPECT_EQ(CellNames(later), (std::set<std::string>{"0:1,0,0"}));
    EXPECT_TRUE(later->IsNeighbour(first));
}

// The name hash is stored but never trusted: a renamed object hashes as its new name.
TEST_F(HashSpaceTest, ObjectHashesFollowRenames)
{
    cHashObject object("0:0,0,0");
    EXPECT_EQ(object.GetHash(), HashString("0:0,0,0"));
    object.SetName("0:1,0,0");
    EXPECT_EQ(object.GetHash(), HashString("0:1,0,0"));
}

// Entities moved about, some between levels, stay filed exactly as their boxes say.
// Moves in the plane, and moves that also change the z layers a box covers (some ranges then share
// no layer with the last one, some share a few).
class HashSpaceMoveTest : public HashSpaceTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(HashSpaceMoveTest, MovesKeepCellsAndNeighboursExact)
{
    const float zShare = GetParam();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-200.0f, 200.0f), size(0.0f, 60.0f), step(-40.0f, 40.0f);
    space.SetThreshold(6); // a crowded spot sends some entities a level finer
    std::vector<cpSphere*> spheres;
    std::vector<cpLine*> lines;
    for (int i = 0; i < 40; ++i)
    {
        cpSphere* s =
            Keep(MakeSphere(place(random) * 0.2f, place(random) * 0.2f, 1.0f + size(random) * 0.3f));
        Settle(s);
        space.Insert(s);
        spheres.push_back(s);
        cpLine* l = Keep(BoxLine(place(random), place(random), place(random), place(random)));
        space.Insert(l);
        lines.push_back(l);
    }
    for (int round = 0; round < 30; ++round)
    {
        for (cpSphere* s : spheres)
        {
            const float dx = step(random), dy = step(random);
            s->SetPosition(s->GetPosition() + cVector3(dx, dy, step(random) * zShare));
            s->Update(0.0f, 0.0f);
            space.UpdateObject(s);
        }
        for (cpLine* l : lines)
        {
            const float dx = step(random), dy = step(random);
            const cVector3 d(dx, dy, step(random) * zShare);
            l->SetPosition(l->GetPosition() + d);
            l->SetEndPoint(l->GetEndPoint() + d * 0.5f);
            l->Update(0.0f, 0.0f);
            space.UpdateObject(l);
        }
    }

    int levelsAboveZero = 0;
    for (const cPhysicsEntity* e : entities)
        levelsAboveZero += e->GetHashRange().level > 0;
    if (zShare == 0.0f) // spread out in z, the boxes no longer crowd
    {
        EXPECT_GT(levelsAboveZero, 0);
    }

    // Each entity is filed in exactly the cells of its box at its level, once in each, and is the
    // neighbour of exactly the entities whose cells share or nest with one of its cells.
    auto nests = [](const cHashSection* a, const cHashSection* b)
    {
        for (const cHashSection* p = b; p; p = p->GetParent())
            if (p == a)
                return true;
        return false;
    };
    for (const cPhysicsEntity* e : entities)
    {
        const cHashRange& r = e->GetHashRange();
        const cHashRange box = cHashSpace::ComputeRange(r.level, 32.0f, e->GetWorldMin(), e->GetWorldMax());
        EXPECT_FALSE(RangesDiffer(r, box));
        EXPECT_EQ(int(CellNames(e).size()), box.count);
        EXPECT_EQ(e->GetCells().Count(), box.count);
        for (const cHashSection* cell : e->GetCells())
        {
            int times = 0;
            for (int32_t i = 0; i < cell->GetObjectCount(); ++i)
                times += cell->GetObject(i) == e;
            EXPECT_EQ(times, 1);
        }
        std::set<const cPhysicsEntity*> expected;
        for (const cPhysicsEntity* o : entities)
        {
            if (o == e)
                continue;
            bool related = false;
            for (const cHashSection* c : e->GetCells())
                for (const cHashSection* d : o->GetCells())
                    related = related || nests(c, d) || nests(d, c);
            if (related)
                expected.insert(o);
        }
        EXPECT_EQ(Neighbours(e), expected);
        EXPECT_EQ(int(expected.size()), e->GetNeighbourCount()); // no entry twice
    }
}

INSTANTIATE_TEST_SUITE_P(Planes, HashSpaceMoveTest, ::testing::Values(0.0f, 2.0f));
