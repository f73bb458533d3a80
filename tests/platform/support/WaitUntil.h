#pragma once
// Waiting on something another thread does, without a fixed sleep: poll until it holds.
#include <chrono>
#include <functional>
#include <thread>

namespace Tolva::Platform::Testing {

// Polls `condition` until it holds or `seconds` of wall time pass; true if it held.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace Tolva::Platform::Testing
