#pragma once
// A parallel for-each for read-only evaluation on worker threads (oneTBB).
//
// The body must only read shared state and write its own slot. Results are
// gathered per index and reduced on the calling thread in index order, so the
// outcome is exactly what a serial pass gives, whatever the thread count.
#include <cstddef>
#include <functional>
#include <vector>

namespace Tolva::Platform {

inline constexpr size_t DEFAULT_SERIAL_BELOW = 4;

// Calls body(i) for i in [0, count), possibly in parallel. When `parallel` is false, or count
// is below `serialBelow`, it runs serially on the caller's thread: handing work to oneTBB's workers
// costs a few microseconds, which cheap bodies never win back (the caller knows its body's cost).
void ParallelFor(size_t count, const std::function<void(size_t)>& body, bool parallel = true,
                 size_t serialBelow = DEFAULT_SERIAL_BELOW);

// Evaluates score(i) for every i in parallel and returns the scores in index order.
template <class T, class Fn>
std::vector<T> ParallelMap(size_t count, Fn&& score, bool parallel = true) {
    std::vector<T> out(count);
    ParallelFor(count, [&](size_t i) { out[i] = score(i); }, parallel);
    return out;
}

// Index of the highest value; ties go to the earliest index; -1 when empty.
template <class T>
long BestIndex(const std::vector<T>& values) {
    long best = -1;
    for (size_t i = 0; i < values.size(); ++i)
        if (best < 0 || values[i] > values[static_cast<size_t>(best)]) best = static_cast<long>(i);
    return best;
}

}  // namespace Tolva::Platform
