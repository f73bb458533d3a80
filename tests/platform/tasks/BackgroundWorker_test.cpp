/*
 * Checks a worker that runs queued work on its own thread and hands results back in a second step.
 * Work returns a completion, which waits until the owner calls DeliverCompleted and then runs on
 * the owner's thread. The tests wait for the worker before they look at results, then cover
 * stopping it from outside, stopping it from a completion, and work that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/support/WaitUntil.h"
#include "platform/tasks/BackgroundWorker.h"

namespace Tolva::Platform {
namespace {

using Testing::WaitUntil;

TEST(BackgroundWorker, WorkRunsOffTheMainThreadAndItsCompletionsOnlyWhenDelivered) {
    BackgroundWorker worker("test");
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> order;
    // Atomic because the worker's thread writes it; order needs no guard, as just the delivering
    // thread touches it.
    std::atomic<int> offMain{0};
    for (int i = 0; i < 3; ++i) {
        worker.Run([&, i](const std::atomic<bool>&) {
            if (std::this_thread::get_id() != main) ++offMain;
            // Copies i, since both the loop variable and the outer closure may be gone when the
            // completion runs.
            return [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), main);
                order.push_back(i);
            };
        });
    }
    // WaitIdle covers the work alone, so it succeeds while pIdle is still false for the
    // undelivered completions.
    ASSERT_TRUE(worker.WaitIdle(10));
    EXPECT_EQ(offMain.load(), 3);
    EXPECT_TRUE(order.empty()) << "nothing reaches the caller's state until it asks";
    EXPECT_FALSE(worker.pIdle()) << "three completions wait for delivery";
    EXPECT_EQ(worker.DeliverCompleted(), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(worker.pIdle());
}

TEST(BackgroundWorker, StoppingRaisesTheFlagOfTheRunningWorkAndDropsEverythingElse) {
    auto worker = std::make_unique<BackgroundWorker>("test");
    std::atomic<bool> started{false}, sawStop{false};
    bool delivered = false;
    worker->Run([&](const std::atomic<bool>& stopping) {
        started = true;
        while (!stopping.load()) std::this_thread::yield();
        sawStop = true;
        return [&] { delivered = true; };
    });
    worker->Run([&](const std::atomic<bool>&) -> BackgroundWorker::Completion {
        ADD_FAILURE() << "work queued behind the running one never starts";
        return nullptr;
    });
    // Without this wait, Stop could come before the first work began, and sawStop would stay
    // false.
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    worker->Stop();
    // Already true when Stop returns, so Stop waits for the running work to finish.
    EXPECT_TRUE(sawStop.load());
    EXPECT_EQ(worker->DeliverCompleted(), 0u);
    EXPECT_FALSE(delivered);
    worker->Run([&](const std::atomic<bool>&) -> BackgroundWorker::Completion {
        ADD_FAILURE() << "a stopped worker takes no more work";
        return nullptr;
    });
    worker.reset();
}

TEST(BackgroundWorker, ACompletionThatStopsTheWorkerEndsTheDelivery) {
    BackgroundWorker worker("test");
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        worker.Run([&](const std::atomic<bool>&) {
            return [&] {
                ++ran;
                worker.Stop();
            };
        });
    // All three completions are ready before delivery starts, so the count of 1 comes from the
    // stop and not from timing.
    ASSERT_TRUE(worker.WaitIdle(10));
    worker.DeliverCompleted();
    EXPECT_EQ(ran, 1);
}

TEST(BackgroundWorker, WorkThatThrowsIsLoggedAndTheWorkerGoesOn) {
    ScopedLogCapture capture;
    BackgroundWorker worker("Uploader");
    bool later = false;
    worker.Run([](const std::atomic<bool>&) -> BackgroundWorker::Completion { throw std::runtime_error("disk gone"); });
    worker.Run([&](const std::atomic<bool>&) { return [&] { later = true; }; });
    ASSERT_TRUE(worker.WaitIdle(10));
    // The work that threw leaves no completion, so just the later one is counted.
    EXPECT_EQ(worker.DeliverCompleted(), 1u);
    EXPECT_TRUE(later);
    EXPECT_TRUE(capture->Contains("Uploader: background work threw: disk gone", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
