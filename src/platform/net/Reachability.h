#pragma once
// "Does the device have internet?" — asked before every rewarded video, interstitial
// and remote fetch. Desktop builds decide it by a setting:
//
//   offline            never reachable (the default: offline play must always work)
//   online             always reachable (ads and remote config are simulated locally)
//   probe:HOST:PORT    reachable while a TCP connection to HOST:PORT succeeds; probed on a
//                      worker thread every PROBE_INTERVAL seconds, so asking never blocks
//
// pIsReachable() is cheap and main-thread safe: it reads the last probe's answer.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Result.h"

namespace Tolva::Platform {

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual bool pIsReachable() const = 0;
};

// A fixed answer (offline, online, or flipped by tests).
class FixedReachability final : public IReachability {
public:
    explicit FixedReachability(bool reachable) : _reachable(reachable) {}
    bool pIsReachable() const override { return _reachable.load(); }
    void Set(bool reachable) { _reachable.store(reachable); }

private:
    std::atomic<bool> _reachable;
};

// Probes a TCP endpoint in the background.
class ProbeReachability final : public IReachability {
public:
    static constexpr double PROBE_INTERVAL = 5.0;  // seconds between probes
    static constexpr int CONNECT_TIMEOUT_MS = 1500;

    ProbeReachability(std::string host, int port, double interval = PROBE_INTERVAL);
    ~ProbeReachability() override;  // stops the worker
    bool pIsReachable() const override { return _reachable.load(); }
    // Probes once now, on the calling thread, and stores the answer (start-up, tests).
    bool ProbeNow();
    int pProbeCount() const { return _probes.load(); }

private:
    void Run();

    std::string _host;
    int _port;
    double _interval;
    std::atomic<bool> _reachable{false};
    std::atomic<int> _probes{0};
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::thread _worker;
};

// Tries a TCP connection with a timeout; true if it was accepted.
bool ProbeTcp(const std::string& host, int port, int timeoutMs);

// Builds the reachability a setting describes ("offline", "online", "probe:host:port").
Result<std::unique_ptr<IReachability>> MakeReachability(const std::string& setting);

}  // namespace Tolva::Platform
