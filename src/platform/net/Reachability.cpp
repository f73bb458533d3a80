/*
 * Decides whether the network counts as reachable, either by a fixed answer or by repeated TCP
 * probes. MakeReachability parses the setting and builds the matching object. A probing object
 * starts its worker on construction; the worker probes, stores the answer in an atomic and sleeps
 * until the interval passes or the destructor wakes it.
 */
#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

#include "platform/log/Log.h"

namespace Tolva::Platform {

bool ProbeTcp(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
    bool ok = false;
    // Tries the resolved addresses in turn until one connects. Each gets the full timeout, so a
    // silent host with two addresses can take 3 s at 1500 ms, with name lookup on top.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        if (r == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, timeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                // A socket also becomes writable when its connection fails, so SO_ERROR has to
                // tell success from refusal.
                ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

ProbeReachability::ProbeReachability(std::string host, int port, double interval)
    : _host(std::move(host)), _port(port), _interval(interval > 0 ? interval : PROBE_INTERVAL) {
    _worker = std::thread([this] { Run(); });
}

ProbeReachability::~ProbeReachability() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock so the worker cannot miss the wake-up between testing the flag and
        // going to sleep.
        _stop = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

bool ProbeReachability::ProbeNow() {
    bool ok = ProbeTcp(_host, _port, CONNECT_TIMEOUT_MS);
    // The exchange returns the previous answer, so only changes are logged. The first answer
    // counts as a change only if it is true.
    bool was = _reachable.exchange(ok);
    ++_probes;
    if (was != ok) Log::InfoF("Internet {0} (probe of {1}:{2})", ok ? "reachable" : "not reachable", _host, _port);
    return ok;
}

void ProbeReachability::Run() {
    std::unique_lock lock(_mutex);
    while (!_stop) {
        // Probing without the lock lets the destructor set the flag meanwhile, though its join
        // still waits for the running probe.
        lock.unlock();
        ProbeNow();
        lock.lock();
        _wake.wait_for(lock, std::chrono::duration<double>(_interval), [this] { return _stop; });
    }
}

Result<std::unique_ptr<IReachability>> MakeReachability(const std::string& setting) {
    if (setting.empty() || setting == "offline")
        return std::unique_ptr<IReachability>(std::make_unique<FixedReachability>(false));
    if (setting == "online") return std::unique_ptr<IReachability>(std::make_unique<FixedReachability>(true));
    const std::string prefix = "probe:";
    if (setting.rfind(prefix, 0) == 0) {
        std::string rest = setting.substr(prefix.size());
        // The last colon separates the port, so "probe:[::1]:80" splits into "[::1]" and "80"; the
        // brackets are then removed for the lookup.
        size_t colon = rest.rfind(':');
        if (colon == std::string::npos || colon == 0)
            return Error{"reachability: expected probe:HOST:PORT (got \"" + setting + "\")"};
        std::string host = rest.substr(0, colon), portText = rest.substr(colon + 1);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        int port = 0;
        auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || p != portText.data() + portText.size() || port < 1 || port > 65535)
            return Error{"reachability: bad port in \"" + setting + "\""};
        return std::unique_ptr<IReachability>(std::make_unique<ProbeReachability>(host, port));
    }
    return Error{"reachability: expected offline, online or probe:HOST:PORT (got \"" + setting + "\")"};
}

}  // namespace Tolva::Platform
