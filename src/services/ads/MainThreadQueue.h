#pragma once
// Work handed to the main thread from any thread: posted work waits until the main thread runs
// the queue (the ad manager does at each frame step). Work posted from the main thread itself
// runs at once, so a call that arrives there is never held back by a frame.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tolva::Glimmer {

class MainThreadQueue {
public:
    // The thread that constructs the queue is its main thread.
    MainThreadQueue() : _mainThread(std::this_thread::get_id()) {}

    bool pOnMainThread() const { return std::this_thread::get_id() == _mainThread; }

    void Run(std::function<void()> work) {
        if (_closed) return;
        if (pOnMainThread()) {
            work();
            return;
        }
        std::lock_guard lock(_mutex);
        if (!_closed) _pending.push_back(std::move(work));
    }

    // Main thread: runs what was posted so far, in posting order. Work posted meanwhile waits for
    // the next call.
    size_t RunPending() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(_mutex);
            ready.swap(_pending);
        }
        for (auto& work : ready) work();
        return ready.size();
    }

    // Drops what waits and refuses what comes later, from any thread (the owner is going away).
    void Close() {
        std::lock_guard lock(_mutex);
        _closed = true;
        _pending.clear();
    }

private:
    const std::thread::id _mainThread;
    std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::atomic<bool> _closed{false};
};

}  // namespace Tolva::Glimmer
