// The ad manager's callbacks: handlers that detach or attach others while called, and each handler
// held for as long as its owner lives (a scope that ends takes its handlers with it, so nothing
// calls into what it destroyed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "services/ads/AdCallback.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// An addition during a call takes effect from the next call, while a removal must not disturb the
// handlers still to come.
TEST(AdCallback, HandlersThatDetachThemselvesOrAttachOthersWhileCalledAreSafe) {
    AdCallback<bool> callback;
    std::vector<std::string> calls;
    // The ids are declared ahead of the handlers because each lambda captures its own by
    // reference; the value is filled in when Add returns, before the first Invoke reads it.
    AdCallback<bool>::HandlerId once = 0, second = 0;
    once = callback.Add([&](bool ok) {
        calls.push_back(ok ? "once true" : "once false");
        // The handler goes on using its captures after removing itself, so the callable has to
        // stay alive until its call returns.
        callback.Remove(once);
        callback.Add([&](bool) { calls.push_back("late"); });
    });
    second = callback.Add([&](bool) {
        calls.push_back("second");
        callback.Remove(second);
    });
    callback.Add([&](bool) { calls.push_back("third"); });

    callback.Invoke(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"once true", "second", "third"}))
        << "a handler attached during a call waits for the next one";
    calls.clear();
    // The first two removed themselves and "late" was attached once, during the first call, so it
    // runs after "third", which was there before it.
    callback.Invoke(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

// Removal works at once, unlike attachment: a handler taken out by an earlier one is skipped even
// though the call had already begun. The remover itself stays attached until Clear.
TEST(AdCallback, AHandlerDetachedByAnEarlierOneInTheSameCallIsNotCalled) {
    AdCallback<> callback;
    int later = 0;
    AdCallback<>::HandlerId second = 0;
    callback.Add([&] { callback.Remove(second); });
    second = callback.Add([&] { ++later; });
    callback.Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(!callback.pIsEmpty());
    callback.Clear();
    EXPECT_TRUE(callback.pIsEmpty());
}

// Three ways to get an owner: the ambient lifetime, none at all, and an explicit argument. The
// scene ends by destruction and the popup by End, and in both cases the handler leaves the count
// without another Invoke.
TEST(AdCallback, AHandlerGoesWhenItsOwnersLifetimeEndsAndTheOthersStay) {
    AdCallback<int> callback;
    std::vector<std::string> calls;
    auto scene = std::make_unique<LifetimeSource>("scene");
    {
        LifetimeGuard ambient(scene->pLifetime());
        callback.Add([&calls](int n) { calls.push_back("scene " + std::to_string(n)); });  // the ambient owner
    }
    callback.Add([&calls](int n) { calls.push_back("forever " + std::to_string(n)); });
    LifetimeSource popup("popup");
    callback.Add([&calls](int n) { calls.push_back("popup " + std::to_string(n)); }, popup.pLifetime());
    callback.Invoke(1);
    EXPECT_EQ(callback.pCount(), 3u);

    scene.reset();  // the scene ends
    EXPECT_EQ(callback.pCount(), 2u);
    callback.Invoke(2);
    popup.End();
    EXPECT_EQ(callback.pCount(), 1u);
    callback.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 1", "forever 1", "popup 1", "forever 2", "popup 2", "forever 3"}));
}

TEST(AdCallback, AHandlerRunsWithItsOwnersLifetimeAmbient) {
    AdCallback<> callback;
    LifetimeSource scene("scene");
    LifetimeSource caller("caller");
    std::vector<std::string> ambient;
    auto note = [&ambient] { ambient.push_back(Lifetime::Current().pName()); };
    callback.Add(note, scene.pLifetime());
    callback.Add(note, Lifetime::Forever());
    // Set after both handlers were added with explicit owners, so the caller's lifetime belongs to
    // neither. If Invoke did not switch lifetimes, both entries would read "caller".
    LifetimeGuard calling(caller.pLifetime());
    callback.Invoke();
    EXPECT_EQ(ambient, (std::vector<std::string>{"scene", "forever"}));
    EXPECT_EQ(Lifetime::Current().pName(), "caller") << "the caller's ambient lifetime is back afterwards";
}

TEST(AdCallback, NothingIsAttachedForAnOwnerThatHasEndedAndAHandlerThatEndsItsOwnerFinishesItsCall) {
    AdCallback<> callback;
    LifetimeSource gone("gone");
    gone.End();
    int calls = 0;
    // Add still returns an id although nothing was attached, and that id can be passed to Remove.
    const auto id = callback.Add([&calls] { ++calls; }, gone.pLifetime());
    EXPECT_TRUE(callback.pIsEmpty());
    callback.Remove(id);  // harmless

    auto scene = std::make_unique<LifetimeSource>("scene");
    // The count goes up before the reset, which destroys the owner of the very handler that is
    // running. The next handler must still be reached, giving 2 calls and 1 handler left.
    callback.Add([&] { ++calls, scene.reset(); }, scene->pLifetime());
    callback.Add([&calls] { ++calls; }, Lifetime::Forever());
    callback.Invoke();
    EXPECT_EQ(calls, 2) << "the call goes on after a handler ended its own owner";
    EXPECT_EQ(callback.pCount(), 1u);
}

TEST(AdCallback, ACallbackThatGoesFirstOrMovesLeavesItsOwnersNothingToCall) {
    LifetimeSource scene("scene");
    int calls = 0;
    {
        // Destroyed before its handler's owner, so the scene's later end must not reach back into
        // this list.
        AdCallback<> shortLived;
        shortLived.Add([&calls] { ++calls; }, scene.pLifetime());
    }
    AdCallback<> from;
    from.Add([&calls] { ++calls; }, scene.pLifetime());
    AdCallback<> to;
    // The handler and its tie to the scene both travel to `to`: it is called once from there, and
    // ending the scene empties the new list.
    to = std::move(from);  // a fake's callbacks are reset by assigning a fresh one
    to.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(from.pIsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from callback is empty
    scene.End();  // its end callbacks reach only live lists (AddressSanitizer checks the first)
    EXPECT_TRUE(to.pIsEmpty());
}

}  // namespace
}  // namespace Tolva::Glimmer
