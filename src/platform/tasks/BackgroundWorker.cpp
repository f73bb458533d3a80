/*
 * Passes work to one thread and its results back through two queues guarded by a single mutex. Run
 * fills the first queue, Loop takes items from it and runs them unlocked, and DeliverCompleted
 * empties the second on the caller's thread. The stop flag is atomic because a running item reads
 * it without the mutex.
 */
#include "platform/tasks/BackgroundWorker.h"

#include <chrono>
#include <exception>

#include "platform/log/Log.h"

namespace Tolva::Platform {

BackgroundWorker::BackgroundWorker(std::string name) : _name(std::move(name)) {}

BackgroundWorker::~BackgroundWorker() { Stop(); }

void BackgroundWorker::Run(Work work) {
    std::lock_guard lock(_mutex);
    if (_stopped) return;
    _work.push_back(std::move(work));
    if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    _wake.notify_one();
}

void BackgroundWorker::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping.load() || !_work.empty(); });
        if (_stopping.load()) break;
        Work work = std::move(_work.front());
        _work.pop_front();
        // Set under the same lock as the pop, so WaitIdle cannot find the queue empty while an
        // item is about to start.
        _running = true;
        lock.unlock();
        Completion done;
        try {
            done = work(_stopping);
        } catch (const std::exception& e) {
            Log::ErrorF("{0}: background work threw: {1}", _name, e.what());
        } catch (...) {
            Log::ErrorF("{0}: background work threw an unknown exception", _name);
        }
        work = nullptr;  // its captures go on the worker, not under the lock
        lock.lock();
        _running = false;
        if (done && !_stopping.load()) _completed.push_back(std::move(done));
        _idle.notify_all();
    }
    _running = false;
    _idle.notify_all();
}

size_t BackgroundWorker::DeliverCompleted() {
    {
        // Most frames nothing has finished: return before making the deque, which allocates.
        std::lock_guard lock(_mutex);
        if (_completed.empty()) return 0;
    }
    std::deque<Completion> ready;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue lets completions run unlocked, so they may call Run or Stop
        // without deadlock; whatever finishes meanwhile waits for the next call.
        ready.swap(_completed);
    }
    size_t ran = 0;
    for (Completion& done : ready) {
        if (_stopped) break;  // a completion stopped the worker: the rest are dropped
        done();
        ++ran;
    }
    return ran;
}

bool BackgroundWorker::WaitIdle(double seconds) {
    std::unique_lock lock(_mutex);
    // Undelivered completions do not count here, unlike in pIdle.
    return _idle.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return _stopped || (_work.empty() && !_running); });
}

bool BackgroundWorker::pIdle() const {
    std::lock_guard lock(_mutex);
    return _work.empty() && !_running && _completed.empty();
}

void BackgroundWorker::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        if (_stopped) return;
        _stopped = true;
        _stopping.store(true);
        _work.clear();
        thread = std::move(_thread);
        _wake.notify_all();
    }
    // Joined without the mutex, which the worker must take again before it can leave its loop.
    if (thread.joinable()) thread.join();
    std::lock_guard lock(_mutex);
    _completed.clear();
}

}  // namespace Tolva::Platform
