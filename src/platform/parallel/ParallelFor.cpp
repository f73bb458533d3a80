/*
 * Calls a body for each index, in a plain loop or through oneTBB, and returns when the calls are
 * done.
 */
#include "platform/parallel/ParallelFor.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace Tolva::Platform {

void ParallelFor(size_t count, const std::function<void(size_t)>& body, bool parallel, size_t serialBelow) {
    // The minimum of 1 sends an empty range to the loop.
    if (!parallel || count < std::max<size_t>(serialBelow, 1)) {
        for (size_t i = 0; i < count; ++i) body(i);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i != r.end(); ++i) body(i);
    });
}

}  // namespace Tolva::Platform
