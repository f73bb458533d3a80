/*
 * Checks a bus that delivers signals by their C++ type, calling the handlers before Fire returns.
 * Handlers append to a shared log, so one comparison covers which of them ran, how often and in
 * what order. Several tests subscribe, unsubscribe or fire from inside a running handler, where
 * the list being walked changes underfoot. One test ties a subscription to a lifetime and ends
 * that lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/signals/SignalBus.h"

namespace Tolva::Platform {
namespace {

struct CoinChanged {
    int totalCoins;
};
struct PopupHide {
    bool hasRewarded;
};

// The framework builds a new fixture for each test, so subscriptions and log entries do not carry
// over.
class Signals : public ::testing::Test {
protected:
    SignalBus bus;
    std::vector<std::string> log;
};

TEST_F(Signals, FireCallsEverySubscriberOfThatTypeInOrder) {
    bus.Subscribe<CoinChanged>([&](const CoinChanged& s) { log.push_back("a" + std::to_string(s.totalCoins)); });
    bus.Subscribe<PopupHide>([&](const PopupHide&) { log.push_back("other type"); });
    bus.Subscribe<CoinChanged>([&](const CoinChanged& s) { log.push_back("b" + std::to_string(s.totalCoins)); });
    bus.Fire(CoinChanged{5});
    EXPECT_EQ(log, (std::vector<std::string>{"a5", "b5"}));
    EXPECT_EQ(bus.SubscriberCount<CoinChanged>(), 2u);
}

TEST_F(Signals, AHandlerRemovedDuringAFireIsNotCalledAfterwards) {
    // Declared before the first handler, which captures it by reference; it is filled in below,
    // before anything fires.
    Subscription second;
    bus.Subscribe<CoinChanged>([&](const CoinChanged&) {
        log.push_back("first");
        bus.Unsubscribe(second);
    });
    second = bus.Subscribe<CoinChanged>([&](const CoinChanged&) { log.push_back("second"); });
    // The second handler is already due in this fire when the first one removes it, and must still
    // be skipped.
    bus.Fire(CoinChanged{1});
    bus.Fire(CoinChanged{2});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

TEST_F(Signals, AHandlerAddedDuringAFireWaitsForTheNextFire) {
    bool added = false;
    bus.Subscribe<CoinChanged>([&](const CoinChanged&) {
        log.push_back("outer");
        // Keeps the second fire from subscribing another copy.
        if (!added) {
            added = true;
            bus.Subscribe<CoinChanged>([&](const CoinChanged&) { log.push_back("late"); });
        }
    });
    bus.Fire(CoinChanged{1});
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    bus.Fire(CoinChanged{2});
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "late"}));
}

TEST_F(Signals, AOneShotHandlerUnsubscribesItselfAndMayFireAgainInside) {
    Subscription once;
    once = bus.Subscribe<PopupHide>([&](const PopupHide& s) {
        // Has to come before the inner fire, or the handler would call itself without end. Its
        // captures are still used afterwards, so the bus must keep a removed handler alive until
        // it returns.
        bus.Unsubscribe(once);
        log.push_back(s.hasRewarded ? "rewarded" : "not rewarded");
        bus.Fire(PopupHide{false});  // re-entrant fire of the same type: we are already gone
        bus.Fire(CoinChanged{10});
    });
    bus.Subscribe<CoinChanged>([&](const CoinChanged& s) { log.push_back("coins " + std::to_string(s.totalCoins)); });
    bus.Fire(PopupHide{true});
    bus.Fire(PopupHide{true});
    // The inner PopupHide finds no handler, the nested CoinChanged logs "coins 10", and the second
    // outer fire adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"rewarded", "coins 10"}));
    EXPECT_EQ(bus.SubscriberCount<PopupHide>(), 0u);
}

TEST_F(Signals, UnsubscribingTwiceOrWhatWasNeverSubscribedIsHarmless) {
    Subscription never;
    bus.Unsubscribe(never);
    Subscription s = bus.Subscribe<CoinChanged>([&](const CoinChanged&) { log.push_back("x"); });
    // A copy names the same subscription, so using it after the original must do nothing.
    Subscription copy = s;
    bus.Unsubscribe(s);
    bus.Unsubscribe(copy);
    EXPECT_FALSE(s.pIsValid());
    bus.Fire(CoinChanged{1});
    bus.Fire(PopupHide{});  // no channel for it yet
    EXPECT_TRUE(log.empty());
}

TEST_F(Signals, SubscriptionsGoWithTheLifetimeThatMadeThemAndHandlersRunInsideIt) {
    auto scene = std::make_unique<LifetimeSource>("scene");
    Lifetime seen;
    {
        // Subscribing picks up the current lifetime. The guard ends with this block, so the
        // "project" handler below is not tied to the scene.
        LifetimeGuard ambient(scene->pLifetime());
        bus.Subscribe<CoinChanged>([&](const CoinChanged&) {
            seen = Lifetime::Current();
            log.push_back("scene");
        });
    }
    bus.Subscribe<CoinChanged>([&](const CoinChanged&) { log.push_back("project"); });
    bus.Fire(CoinChanged{1});
    // The guard is long gone when the signal fires, so the bus itself makes the scene's lifetime
    // current around the handler.
    EXPECT_EQ(seen, scene->pLifetime());
    // Ending the lifetime removes its handler without an Unsubscribe call.
    scene.reset();
    bus.Fire(CoinChanged{2});
    EXPECT_EQ(log, (std::vector<std::string>{"scene", "project", "project"}));
    EXPECT_EQ(bus.SubscriberCount<CoinChanged>(), 1u);
}

TEST_F(Signals, DeclaredTypesAreKnownByName) {
    bus.Declare<CoinChanged>();
    EXPECT_TRUE(bus.IsDeclared<CoinChanged>());
    EXPECT_FALSE(bus.IsDeclared<PopupHide>());
}

}  // namespace
}  // namespace Tolva::Platform
