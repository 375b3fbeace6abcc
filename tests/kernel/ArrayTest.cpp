// ArrayTest.cpp -- cArray growth in whole steps, removal without shrinking, and the key sorts
#include "kernel/cArray.h"
#include "kernel/cSearchable.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Copies the elements in use, not the spare capacity, so tests can compare with a plain list.
std::vector<int> Contents(const cArray<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}
} // namespace

TEST(Array, GrowsInWholeSteps)
{
    struct Case
    {
        int step;
        int count;
        // In elements, while Capacity() answers in bytes. The first block holds at least 16
        // elements; beyond that the count is rounded up to a multiple of the step, so step 10 with
        // 21 elements gives 30 and step 1 with 17 gives 17.
        int capacityElements;
    } cases[] = {
        {16, 1, 16}, {16, 16, 16}, {16, 17, 32}, {16, 33, 48}, {1, 1, 16},
        {1, 17, 17}, {10, 5, 16},  {10, 21, 30}, {32, 1, 32},
    };
    for (const Case& c : cases)
    {
        cArray<int> a(c.step);
        for (int i = 0; i < c.count; ++i)
            a.PushBack(i);
        EXPECT_EQ(a.Capacity(), c.capacityElements * int(sizeof(int))) << c.step << " " << c.count;
        EXPECT_EQ(a.Count(), c.count);
    }
    // Nothing is allocated until the first element arrives.
    EXPECT_EQ(cArray<int>().Capacity(), 0);
    // The second argument is a starting count, not a reserve: three elements exist at once.
    cArray<void*> initial(1, 3);
    EXPECT_EQ(initial.Count(), 3);
    EXPECT_EQ(initial.Capacity(), 16 * int(sizeof(void*)));
}

TEST(Array, RemovingNeverShrinks)
{
    cArray<int> a;
    for (int i = 0; i < 20; ++i)
        a.PushBack(i);
    int capacity = a.Capacity();
    // -1 stands for the last element. This removes 19, the next two calls 0 and 1, leaving 2 to
    // 18.
    a.RemoveAt(-1);
    a.RemoveAt(0);
    a.RemoveFirst();
    EXPECT_EQ(a.Count(), 17);
    EXPECT_EQ(a.At(0), 2);
    EXPECT_EQ(a.At(16), 18);
    a.Clear();
    EXPECT_EQ(a.Capacity(), capacity);
    // A resize within the old capacity reuses the block. Only Free, below, gives it back.
    a.Resize(5);
    EXPECT_EQ(a.Capacity(), capacity);
    a.Free();
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Items(), nullptr);
}

TEST(Array, InsertAndRemove)
{
    cArray<int> a;
    for (int v : {1, 2, 3})
        a.PushBack(v);
    a.RemoveAt(-1);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
    // Each index refers to the array as it is by then: 9 1 2, then 9 1 8 2, and -1 appends the 7.
    a.InsertAt(0, 9);
    a.InsertAt(2, 8);
    a.InsertAt(-1, 7);
    EXPECT_EQ(Contents(a), (std::vector<int>{9, 1, 8, 2, 7}));

    cArray<int> pushed, inserted;
    for (int v : {4, 5, 6})
    {
        pushed.PushBack(v);
        // -1 must append to an empty array as well, as the first round shows.
        inserted.InsertAt(-1, v);
    }
    EXPECT_EQ(Contents(pushed), Contents(inserted));

    // Inserting across a growth boundary keeps every element.
    cArray<int> big;
    for (int i = 0; i < 16; ++i)
        big.PushBack(i);
    // The 16 elements fill the first block exactly, so this insert has to grow it and shift the
    // upper half by one.
    big.InsertAt(8, 100);
    EXPECT_EQ(big.Count(), 17);
    EXPECT_EQ(big.At(8), 100);
    EXPECT_EQ(big.At(16), 15);
    // Pushing an element of the array itself while it grows.
    big.PushBack(big.At(0));
    EXPECT_EQ(big.At(17), 0);
}

TEST(Array, FindAndRemoveValue)
{
    cArray<int> a;
    for (int v : {3, 1, 3, 2})
        a.PushBack(v);
    EXPECT_EQ(a.FindLast(3), 2);
    EXPECT_EQ(a.FindLast(5), -1);
    EXPECT_TRUE(a.Contains(1));
    EXPECT_EQ(a.RemoveValue(5), 0);
    EXPECT_EQ(Contents(a), (std::vector<int>{3, 1, 3, 2}));
    // Removes each match, returns how many there were and keeps the order of the rest.
    EXPECT_EQ(a.RemoveValue(3), 2);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

TEST(Array, CopyIsDeep)
{
    cArray<int> a;
    a.PushBack(1);
    cArray<int> b(a);
    // Writing to the copy must not reach the original, so the two cannot share a block.
    b.At(0) = 2;
    EXPECT_EQ(a.At(0), 1);
    a = b;
    EXPECT_EQ(a.At(0), 2);
}

namespace
{
struct Keyed : cSortable
{
    // Names the element's place before sorting, which makes moves among equal keys visible.
    char tag;
};

std::string Order(const cArray<Keyed*>& a)
{
    std::string s;
    for (Keyed* k : a)
        s += k->tag;
    return s;
}
} // namespace

// Tags go A, B, C in input order, so keys 1, 3, 2 with the largest first read BCA. Equal keys keep
// their order that way round but come out reversed when ascending, so callers cannot rely on a
// stable order there.
TEST(Array, SortByKey)
{
    struct Case
    {
        std::vector<int> keys;
        bool largerFirst;
        const char* want;
    } cases[] = {
        {{0, 0, 0}, true, "ABC"},  // equal keys never swap each other
        {{0, 0, 0}, false, "CBA"}, // ascending reverses equal keys
        {{1, 3, 2}, true, "BCA"},  {{1, 3, 2}, false, "ACB"}, {{5}, true, "A"}, {{}, true, ""},
    };
    for (const Case& c : cases)
    {
        // Sized once up front: the array holds pointers into this vector, and growing it would
        // leave them dangling.
        std::vector<Keyed> items(c.keys.size());
        cArray<Keyed*> a;
        for (size_t i = 0; i < items.size(); ++i)
        {
            items[i].SetIntKey(c.keys[i]);
            items[i].tag = char('A' + i);
            a.PushBack(&items[i]);
        }
        if (c.largerFirst)
            SortByKey(a, true);
        else
            SortByKeyAscending(a);
        EXPECT_EQ(Order(a), c.want);
    }
}

// The first element's flag picks the key for all of them.
TEST(Array, SortByFloatKeyOfFirstElement)
{
    Keyed items[3];
    items[0].SetFloatKey(1.0f);
    // Only the first element goes through SetFloatKey; the others get their fields directly. Their
    // integer keys contradict the float keys, so sorting by those would put C before B.
    items[1].floatKey = 3.0f;
    items[1].intKey = -10;
    items[2].floatKey = 2.0f;
    items[2].intKey = 10;
    cArray<Keyed*> a;
    for (int i = 0; i < 3; ++i)
    {
        items[i].tag = char('A' + i);
        a.PushBack(&items[i]);
    }
    SortByKey(a, true);
    EXPECT_EQ(Order(a), "BCA");
}
