/*
 * Runs the TCP probe against a real listening socket on the loopback address, closes that socket
 * and expects the answer to change, then checks how a settings string picks a reachability object
 * or is refused.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/Reachability.h"

namespace Tolva::Platform {
namespace {

// A listening socket on a free loopback port, closed at the end of the test.
class LoopbackListener {
public:
    LoopbackListener() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        a.sin_port = 0;
        bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(_fd, 4);
        socklen_t len = sizeof a;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
    }
    ~LoopbackListener() { Close(); }
    void Close() {
        if (_fd >= 0) close(_fd);
        // Marks the socket as closed, so the destructor doesn't close the same number again after
        // an explicit Close.
        _fd = -1;
    }
    int pPort() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

TEST(Reachability, AProbeFollowsWhetherTheEndpointAcceptsConnections) {
    LoopbackListener server;
    int port = server.pPort();
    // No accept call is needed: the kernel completes the handshake for a listening socket.
    EXPECT_TRUE(ProbeTcp("127.0.0.1", port, 1000));
    ProbeReachability probe("127.0.0.1", port, 3600);
    EXPECT_TRUE(probe.ProbeNow());
    EXPECT_TRUE(probe.pIsReachable());
    server.Close();
    EXPECT_FALSE(probe.ProbeNow());
    EXPECT_FALSE(probe.pIsReachable());
}

TEST(Reachability, SettingsChooseTheAnswerAndBadOnesAreNamed) {
    auto offline = MakeReachability("offline");
    ASSERT_TRUE(offline.pOk());
    EXPECT_FALSE((*offline)->pIsReachable());
    auto online = MakeReachability("online");
    ASSERT_TRUE(online.pOk());
    EXPECT_TRUE((*online)->pIsReachable());
    for (const char* bad : {"probe:", "probe:host", "probe:host:0", "probe:host:99999", "sometimes"}) {
        auto r = MakeReachability(bad);
        EXPECT_FALSE(r.pOk()) << bad;
        EXPECT_NE(r.ErrorMessage().find("reachability"), std::string::npos);
    }
}

}  // namespace
}  // namespace Tolva::Platform
