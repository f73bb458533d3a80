/*
 * Checks how the end of a lifetime reaches its callbacks and how the ambient lifetime follows
 * nested scopes. A source hands out views and ends them, while callbacks are added through a view
 * and withdrawn by the id that adding returns. Guards install a lifetime as the current one and
 * put the previous one back on leaving their scope.
 */
#include <gtest/gtest.h>

#include "platform/core/Lifetime.h"

namespace Tolva::Platform {
namespace {

TEST(Lifetime, EndsOnceAndRunsCallbacksInOrder) {
    std::vector<int> order;
    // Lives outside the block so that it can still be asked, and given a callback, after its
    // source is destroyed.
    Lifetime view;
    {
        LifetimeSource source("scene");
        view = source.pLifetime();
        view.OnEnd([&] { order.push_back(1); });
        uint64_t removed = view.OnEnd([&] { order.push_back(99); });
        view.OnEnd([&] { order.push_back(2); });
        view.RemoveOnEnd(removed);
        EXPECT_TRUE(view.pIsAlive());
        source.End();
        source.End();
    }
    EXPECT_FALSE(view.pIsAlive());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    bool late = false;
    view.OnEnd([&] { late = true; });
    EXPECT_TRUE(late) << "a callback added after the end runs at once";
}

TEST(Lifetime, ACallbackMayRemoveALaterOneWhileTheLifetimeEnds) {
    LifetimeSource source("scene");
    Lifetime view = source.pLifetime();
    std::vector<int> ran;
    // Captured by reference because the first callback is registered before this id exists; End
    // runs only after it is filled in.
    uint64_t second = 0;
    view.OnEnd([&] {
        ran.push_back(1);
        view.RemoveOnEnd(second);
    });
    second = view.OnEnd([&] { ran.push_back(2); });
    view.OnEnd([&] { ran.push_back(3); });
    source.End();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(Lifetime, GuardSetsAndRestoresTheAmbientLifetime) {
    EXPECT_TRUE(Lifetime::Current().pIsForever());
    LifetimeSource outer("outer"), inner("inner");
    {
        LifetimeGuard a(outer.pLifetime());
        EXPECT_EQ(Lifetime::Current(), outer.pLifetime());
        {
            LifetimeGuard b(inner.pLifetime());
            EXPECT_EQ(Lifetime::Current(), inner.pLifetime());
        }
        EXPECT_EQ(Lifetime::Current(), outer.pLifetime());
    }
    EXPECT_TRUE(Lifetime::Current().pIsForever());
}

}  // namespace
}  // namespace Tolva::Platform
