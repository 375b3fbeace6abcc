// NamedListTest.cpp -- name order, unique-name raising and the key-order view
#include "kernel/cNamedList.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Item : cSearchable
{
    explicit Item(const char* name, int key = 0)
    {
        mName = name;
        SetIntKey(key);
    }
    // Counts deletions so that tests can tell deleting the elements from merely emptying the list.
    ~Item() override { ++deleted; }
    static int deleted;
};
int Item::deleted = 0;

// Owns the items of a test; the list only points at them.
struct Fixture
{
    std::vector<std::unique_ptr<Item>> items;
    // Declared after the items, so it is destroyed before them and does not outlive what it points
    // at.
    cNamedList list;

    Item* Add(const char* name, int key = 0)
    {
        items.push_back(std::make_unique<Item>(name, key));
        // Insert may raise the item's name, so callers read the final name from the returned
        // pointer.
        list.Insert(items.back().get());
        return items.back().get();
    }
    std::string Names() const
    {
        std::string s;
        for (int i = 0; i < list.Count(); ++i)
            s += std::string(list.At(i)->GetName().CStr()) + " ";
        return s;
    }
    // Not const, because the first GetByKeyOrder call switches the key-order view on.
    std::string KeyOrder()
    {
        std::string s;
        for (int i = 0; i < list.Count(); ++i)
            s += std::string(list.GetByKeyOrder(i)->GetName().CStr()) + " ";
        return s;
    }
};
} // namespace

TEST(NamedList, KeepsNameOrder)
{
    Fixture f;
    EXPECT_EQ(f.list.FindIndex("a"), -1);
    f.Add("body");
    EXPECT_EQ(f.list.FindIndex("body"), 0);
    for (const char* name : {"Body", "orbel", "Zeta", "alpha", "\xE9t\xE9", ""})
        f.Add(name);
    // The order is by byte value: capitals before small letters, and \xE9 after them, so bytes
    // count as unsigned. The leading space is the empty name, which sorts first.
    EXPECT_EQ(f.Names(), " Body Zeta alpha body orbel \xE9t\xE9 ");
    // For a missing name the result is the place where it would go: "beta" belongs before "body"
    // at 4, "zz" before \xE9t\xE9 at 6. An index of 0 or more therefore does not prove that the
    // name is present. The empty list gives -1.
    EXPECT_EQ(f.list.FindIndex("beta"), 4);
    EXPECT_EQ(f.list.FindIndex("zz"), 6);
    EXPECT_STREQ(f.list.Find("Body")->GetName().CStr(), "Body");
    EXPECT_EQ(f.list.Find("BODY"), nullptr);
    // A mere prefix of "body" is not a match.
    EXPECT_EQ(f.list.Find(cString("bod")), nullptr);
    EXPECT_NE(f.list.Find(""), nullptr);
}

TEST(NamedList, RaisesTakenNames)
{
    struct Case
    {
        std::vector<const char*> present;
        const char* inserted;
        // Trailing digits go up by one and keep their width, as x09 to x10, and grow only on
        // overflow, as x99 to x100. The step repeats while the name is taken: Body1 passes Body2
        // and ends at Body3.
        const char* want;
    } cases[] = {
        {{"Body"}, "Body", "Body1"},
        {{"Body1", "Body2"}, "Body1", "Body3"},
        {{"x09"}, "x09", "x10"},
        {{"x99"}, "x99", "x100"},
        {{"7"}, "7", "8"},
        {{"999"}, "999", "1000"},
        {{"a007"}, "a007", "a008"},
        {{""}, "", "1"},
        // A digit run far longer than any machine number still raises by one.
        {{"n99999999999999999999999999"}, "n99999999999999999999999999", "n100000000000000000000000000"},
        {{"n18446744073709551615"}, "n18446744073709551615", "n18446744073709551616"},
        {{"Body", "Body1"}, "Body", "Body2"},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        for (const char* name : c.present)
            f.Add(name);
        Item* item = f.Add(c.inserted);
        EXPECT_STREQ(item->GetName().CStr(), c.want) << c.inserted;
        EXPECT_EQ(f.list.Find(c.want), item);
        EXPECT_EQ(f.list.Count(), int(c.present.size()) + 1);
    }
}

TEST(NamedList, ThreeOfTheSameName)
{
    Fixture f;
    f.Add("Orbel");
    f.Add("Orbel");
    f.Add("Orbel");
    // Orbel1 and Orbel2 came from raising the earlier items, and they block this name just as if
    // they had been given directly.
    Item* fourth = f.Add("Orbel1");
    EXPECT_EQ(f.Names(), "Orbel Orbel1 Orbel2 Orbel3 ");
    EXPECT_STREQ(fourth->GetName().CStr(), "Orbel3");
}

TEST(NamedList, InsertAsUsesSetName)
{
    struct Renamed : Item
    {
        Renamed() : Item("") {}
        // Lets the test see that InsertAs names the item through the virtual method and does so
        // exactly once.
        void SetName(const cString& name) override
        {
            ++renames;
            Item::SetName(name);
        }
        int renames = 0;
    } r;
    cNamedList list;
    list.InsertAs(&r, "Helper");
    EXPECT_EQ(r.renames, 1);
    EXPECT_EQ(list.Find("Helper"), &r);
    // Clear empties the list without deleting its elements; r lives on the stack and must not be
    // deleted.
    list.Clear();
}

TEST(NamedList, RemoveLeavesOthersAlone)
{
    Fixture f;
    Item* a = f.Add("a", 1);
    f.Add("b", 2);
    Item* c = f.Add("c", 3);
    f.list.EnableKeyOrder();
    // A name that is absent or differs in case removes nothing, in either order.
    f.list.Remove("zz");
    f.list.Remove("B");
    EXPECT_EQ(f.Names(), "a b c ");
    // The key-order view runs from the highest key to the lowest: 3, 2, 1.
    EXPECT_EQ(f.KeyOrder(), "c b a ");
    f.list.Remove("b");
    EXPECT_EQ(f.Names(), "a c ");
    EXPECT_EQ(f.KeyOrder(), "c a ");

    // RemoveElement matches the pointer, not just the name.
    Item impostor("a");
    f.list.RemoveElement(&impostor);
    EXPECT_EQ(f.Names(), "a c ");
    f.list.RemoveElement(a);
    EXPECT_EQ(f.Names(), "c ");
    EXPECT_EQ(f.KeyOrder(), "c ");
    f.list.RemoveElement(c);
    EXPECT_EQ(f.list.Count(), 0);
}

TEST(NamedList, KeyOrderView)
{
    Fixture f;
    f.Add("m", 5);
    f.Add("a", 1);
    f.Add("z", 9);
    EXPECT_FALSE(f.list.IsKeyOrderEnabled());
    // The keys 9, 5 and 1 give this order, and asking for it enabled the view. A later insert is
    // placed by its key: 7 goes between 9 and 5.
    EXPECT_EQ(f.KeyOrder(), "z m a ");
    EXPECT_TRUE(f.list.IsKeyOrderEnabled());
    f.Add("b", 7);
    EXPECT_EQ(f.KeyOrder(), "z b m a ");
}

// Equal keys (as for the properties of a class) keep the order of entry.
TEST(NamedList, EqualKeysKeepEntryOrder)
{
    Fixture f;
    for (const char* name : {"Size", "Colour", "Angle"})
        f.Add(name);
    // The view is built from the list in name order, so the three items already present appear as
    // Angle, Colour, Size. Items added afterwards go behind their equals, so Depth stays before
    // Blend.
    f.list.EnableKeyOrder();
    f.Add("Depth");
    f.Add("Blend");
    EXPECT_EQ(f.KeyOrder(), "Angle Colour Size Depth Blend ");
}

TEST(NamedList, DeleteAllDeletesEveryElement)
{
    cNamedList list;
    for (const char* name : {"a", "b", "c"})
        list.Insert(new Item(name));
    list.EnableKeyOrder();
    Item::deleted = 0;
    list.DeleteAll();
    EXPECT_EQ(Item::deleted, 3);
    EXPECT_EQ(list.Count(), 0);
    Item* again = new Item("a");
    list.Insert(again);
    // The list stays usable after DeleteAll, and the view must show the new item, not a pointer to
    // a deleted one.
    EXPECT_EQ(list.GetByKeyOrder(0), again);
    list.DeleteAll();
    list.Free();
}

namespace
{
// The raising rule spelled out plainly: one more in the trailing digits, keeping their width.
std::string RaisedOnce(std::string name)
{
    size_t run = name.size();
    // Stops at the first of the trailing digits; run equals the length if there are none.
    while (run > 0 && name[run - 1] >= '0' && name[run - 1] <= '9')
        --run;
    if (run == name.size())
        return name + "1";
    size_t i = name.size();
    // Carries over nines from the right: x099 becomes x000 here, and the loop stops at the digit
    // to be raised.
    while (i > run && name[i - 1] == '9')
        name[--i] = '0';
    // The digits were nines throughout, so the number gets one digit longer: x99 has become x00
    // and now turns into x100.
    if (i == run)
        name.insert(run, "1");
    else
        ++name[i - 1];
    return name;
}
} // namespace

// Spawning many bodies of one name, with some removed between, gives each the first free name of its
// raising, as probing every name from the start would.
TEST(NamedList, ManyOfOneNameTakeTheFirstFreeRaisedName)
{
    Fixture f;
    // A plain model of the names in the list, which must change in step with it on each insert and
    // removal.
    std::set<std::string> taken;
    std::vector<Item*> live;
    // The starts share raised names on purpose: Orbel runs into Orbel1, and x09 and x9 both lead
    // to x10.
    const char* const starts[] = {"Orbel", "Orbel1", "Orbel", "x09", "x9", "x099", "Fx", "Orbel"};
    // A fixed seed repeats the same steps on each run, so a failing step number can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    for (int step = 0; step < 6000; ++step)
    {
        if (!live.empty() && next() % 3 == 0)
        {
            const size_t at = next() % live.size();
            Item* item = live[at];
            // The name is read before the removal. The item itself stays alive in f.items until
            // the end, so its pointer remains valid.
            taken.erase(item->GetName().CStr());
            // Names are unique in the list, so removal by name and by pointer must hit the same
            // item.
            if (next() % 2)
                f.list.RemoveElement(item);
            else
                f.list.Remove(item->GetName());
            live.erase(live.begin() + long(at));
            continue;
        }
        const char* start = starts[next() % 8];
        std::string want = start;
        // Probes one name after another from the start, slow but plain, to find the name that the
        // list must choose. A gap left by a removal has to be used again.
        while (taken.count(want))
            want = RaisedOnce(want);
        taken.insert(want);
        live.push_back(f.Add(start));
        ASSERT_EQ(live.back()->GetName().CStr(), want) << "step " << step;
    }
    EXPECT_EQ(f.list.Count(), int(taken.size()));
    // The list lets go of its pointers before the items they point at are deleted.
    f.list.Clear();
    f.items.clear();

    // Many bodies of one name: each spawn resumes where the last raised name left off (a walk along
    // every taken name per spawn would not end here in hours).
    Fixture many;
    constexpr int kMany = 100000;
    for (int i = 0; i < kMany; ++i)
        many.Add("Orbel");
    EXPECT_EQ(many.list.Count(), kMany);
    // The first item keeps the name Orbel and the other 99999 take Orbel1 to Orbel99999, without a
    // gap.
    EXPECT_NE(many.list.Find("Orbel99999"), nullptr);
}
