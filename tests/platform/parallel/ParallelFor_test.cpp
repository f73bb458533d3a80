#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/parallel/ParallelFor.h"

namespace Tolva::Platform {
namespace {

// Below its serial size a pass never leaves the caller's thread; at any size every index is
// visited once and a map reduces to what a serial pass gives.
TEST(ParallelFor, BelowItsSerialSizeItStaysOnTheCallersThreadAndEveryIndexRunsOnce) {
    struct Case {
        size_t count;
        bool parallel;
        size_t serialBelow;
        bool callerOnly;
    };
    for (const Case& c : {Case{54, true, 512, true}, Case{3, true, DEFAULT_SERIAL_BELOW, true},
                          Case{5000, false, 4, true}, Case{5000, true, 4, false}, Case{0, true, 0, true}}) {
        SCOPED_TRACE(c.count);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> visits(c.count);
        std::atomic<bool> elsewhere{false};
        ParallelFor(
            c.count,
            [&](size_t i) {
                visits[i].fetch_add(1);
                if (std::this_thread::get_id() != caller) elsewhere = true;
            },
            c.parallel, c.serialBelow);
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(visits[i].load(), 1) << i;
        if (c.callerOnly) {
            EXPECT_FALSE(elsewhere.load());
        }
    }
    std::vector<int> scores = ParallelMap<int>(1000, [](size_t i) { return static_cast<int>((i * 7919) % 1000); });
    std::vector<int> serial = ParallelMap<int>(1000, [](size_t i) { return static_cast<int>((i * 7919) % 1000); }, false);
    EXPECT_EQ(scores, serial);
    EXPECT_EQ(BestIndex(scores), BestIndex(serial));
}

}  // namespace
}  // namespace Tolva::Platform
