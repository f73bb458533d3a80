#pragma once
// One worker thread for slow work that must never hold up a frame: network requests and the
// file reads that stand in for them.
//
// Work runs on the worker, one item at a time, in the order it was given. What an item returns
// is its completion, which runs on the main thread inside DeliverCompleted() (a service calls it
// from its tick), in the order the items finished. So the work itself only touches what it was
// handed; results reach the game's state on the main thread.
//
// Stopping (Stop() or the destructor) drops work not started yet, raises the stop flag that the
// running item was handed (a transfer checks it and ends early), waits for that item and drops
// every completion not yet delivered: a completion never runs after Stop(), so it may point into
// the object that owns the worker.
//
// The thread starts with the first Run(): a service that never has work never has a thread.
// Run, DeliverCompleted, WaitIdle and Stop are for the main thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Tolva::Platform {

class BackgroundWorker {
public:
    using Completion = std::function<void()>;
    // Runs on the worker; `stopping` turns true when the worker is being stopped.
    using Work = std::function<Completion(const std::atomic<bool>& stopping)>;

    explicit BackgroundWorker(std::string name);
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Queues work (ignored once stopped). A work item that throws is logged on the worker with
    // the worker's name, and nothing is delivered for it.
    void Run(Work work);
    // Runs the completions of the work finished so far; returns how many ran.
    size_t DeliverCompleted();
    // Blocks until no work is queued or running, or `seconds` have passed; true when idle.
    // For shutting down only: a frame never waits on the worker.
    bool WaitIdle(double seconds);
    // No work queued or running, and no completion waiting for delivery.
    bool pIdle() const;
    bool pStopped() const { return _stopped; }
    void Stop();

private:
    void Loop();

    std::string _name;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Work> _work;
    std::deque<Completion> _completed;
    bool _running = false;  // an item is on the worker now
    std::atomic<bool> _stopping{false};
    bool _stopped = false;
    std::thread _thread;
};

}  // namespace Tolva::Platform
