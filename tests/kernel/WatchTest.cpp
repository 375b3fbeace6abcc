// WatchTest.cpp -- borrowed module pointers that turn null when their module is deleted
#include "kernel/cWatch.h"

#include <memory>

#include <gtest/gtest.h>

TEST(WatchTest, AWatchForgetsItsModuleWhicheverGoesFirst)
{
    // The module goes first: every watch on it turns null.
    cModule* target = new cModule;
    cWatch<cModule> first, second;
    first.Set(target);
    second.Set(target);
    delete target;
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);

    // The watch goes first, or moves on: the module no longer names it.
    auto kept = std::make_unique<cModule>();
    auto other = std::make_unique<cModule>();
    {
        cWatch<cModule> brief;
        brief.Set(kept.get());
    }
    cWatch<cModule> moving;
    moving.Set(kept.get());
    moving.Set(other.get());
    kept.reset();
    EXPECT_EQ(moving.Get(), other.get());
    moving.Set(nullptr);
    other.reset();
    EXPECT_FALSE(moving);
}
