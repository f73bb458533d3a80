#pragma once
// Real HTTP servers for the tests that talk to the network: cpp-httplib on 127.0.0.1 at a port
// the OS picks, started by the test itself. Handlers are added before Start(); they run on the
// server's threads, so whatever they share with the test is guarded.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Tolva::Platform::Testing {

class TestHttpServer {
public:
    TestHttpServer() : TestHttpServer(std::make_unique<httplib::Server>()) {}
    // An HTTPS server presenting the certificate in certFile (PEM) with the key in keyFile.
    TestHttpServer(const std::string& certFile, const std::string& keyFile)
        : TestHttpServer(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())) {}
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& pServer() { return *_server; }

    // Binds and starts serving; returns the port (0 when binding failed).
    int Start() {
        if (!_server->is_valid()) return 0;
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) return 0;
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // The socket already listens, but a stop() before the server counts itself running is lost.
        while (!_server->is_running()) std::this_thread::yield();
        return _port;
    }
    // Waits for the handlers still running; open their gates first.
    void Stop() {
        if (!_thread.joinable()) return;
        _server->stop();
        _thread.join();
    }
    int pPort() const { return _port; }
    std::string Url(const std::string& path) const {
        return (_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port) + path;
    }

private:
    explicit TestHttpServer(std::unique_ptr<httplib::Server> server)
        : _server(std::move(server)), _tls(dynamic_cast<httplib::SSLServer*>(_server.get()) != nullptr) {
        _server->set_keep_alive_timeout(1);
        _server->set_read_timeout(2, 0);
    }

    std::unique_ptr<httplib::Server> _server;
    bool _tls = false;
    std::thread _thread;
    int _port = 0;
};

// A port that refuses connections: picked by the OS for a socket that never listens.
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Where a handler waits until the test lets it go on (or its own limit passes).
class Gate {
public:
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    // True when opened within the time.
    bool Wait(double seconds) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
};

}  // namespace Tolva::Platform::Testing
