/*
 * Sends real requests through PerformHttp to a server running in the test process, and checks how
 * each outcome is reported. The fixture registers one route for each behaviour, such as a held
 * answer, a short body or a redirect, and starts the server before each test. Requests come from
 * Get, which sets tight limits that tests then adjust. A response either was answered, with a
 * status and its whole body, or carries a failure kind with a text and an empty body. A separate
 * test runs a TLS server with a self-signed certificate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/SelfSignedCertificate.h"
#include "platform/support/TestHttpServer.h"
#include "platform/support/WaitUntil.h"

namespace Tolva::Platform {
namespace {

using Testing::Gate;
using Testing::TestHttpServer;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.pServer();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        s.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "30");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // Counts its entry before it blocks, so a test can tell that the request has reached the
        // server. The body is only sent once the gate opens or the wait ends.
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            ++heldEntered;
            held.Wait(5);
            res.set_content("late", "text/plain");
        });
        s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Promises 100 bytes, sends 5, and hangs up.
            res.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("{\"a\":", 5);
                return false;
            });
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // Four times the limit set by Get, with the full length announced in the header.
            res.set_content(std::string(4000, 'x'), "text/plain");
        });
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so no length is announced and the limit can only be noticed while data
            // arrives. Blocks go out at offsets 0, 1000 and so on up to 9000, ten in all, or 10000
            // bytes if the client reads to the end.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                std::string block(1000, 'x');
                sink.write(block.data(), block.size());
                if (offset >= 9000) sink.done();
                return true;
            });
        });
        // A web address that points on to a local file; following it would let a server make the
        // client read its own disk.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // A collector that moved: every redirect status, to a target that answers any method
        // with what it got, as a web server would answer a GET of the same path.
        for (int status : {301, 302, 303, 307, 308}) {
            s.Post("/moved-" + std::to_string(status), [status](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/target", status);
            });
        }
        // Echoes method and body, so that a POST turned into a GET shows in the answer even though
        // the status is 200 either way.
        auto target = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body, "text/plain");
        };
        s.Get("/target", target);
        s.Post("/target", target);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_GT(server.Start(), 0);
    }
    void TearDown() override {
        // Opened before the server stops, so that a handler still waiting in /held can return.
        // Stopping here also ends the handlers while the gate and the counter they use through
        // this still exist.
        held.Open();
        server.Stop();
    }

    // The base for nearly all requests in this fixture. The limit of 1000 bytes is what /big and
    // /big-chunked run into; a test that expects a longer answer has to raise it.
    HttpRequest Get(const std::string& path) {
        HttpRequest r;
        r.url = server.Url(path);
        r.timeoutSeconds = 5;
        r.maxResponseBytes = 1000;
        return r;
    }

    TestHttpServer server;
    Gate held;
    // Atomic because a server thread raises it while the test's helper thread reads it.
    std::atomic<int> heldEntered{0};
};

TEST_F(HttpClientTest, AnswersComeBackWholeWithTheirStatusWhateverItIs) {
    HttpResponse ok = PerformHttp(Get("/ok"));
    EXPECT_TRUE(ok.pSucceeded()) << ok.Describe();
    EXPECT_EQ(ok.body, "hello");
    EXPECT_FALSE(ok.retryAfterSeconds);

    HttpResponse missing = PerformHttp(Get("/missing"));
    // Answered and succeeded differ: a 404 is a complete answer with a status, not a transport
    // failure.
    EXPECT_TRUE(missing.pAnswered());
    EXPECT_FALSE(missing.pSucceeded());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.Describe(), "HTTP 404");

    HttpResponse busy = PerformHttp(Get("/busy"));
    EXPECT_EQ(busy.status, 429);
    EXPECT_EQ(busy.retryAfterSeconds, 30);

    HttpRequest post = Get("/echo");
    post.method = "POST";
    post.headers = {"Content-Type: application/json"};
    // The echo is 3017 bytes long, 17 for "application/json|" and 3000 for the body, so the limit
    // from Get would reject it.
    post.maxResponseBytes = 10000;
    post.body = std::string(3000, 'b');  // past the size at which a client would wait to be asked for it
    HttpResponse echoed = PerformHttp(post);
    EXPECT_TRUE(echoed.pSucceeded()) << echoed.Describe();
    EXPECT_EQ(echoed.body.substr(0, 17), "application/json|");
    EXPECT_EQ(echoed.body.size(), 17u + 3000u) << "the whole body arrived";
}

TEST_F(HttpClientTest, APostThatIsRedirectedArrivesAsAPostWithItsBody) {
    // Left to libcurl's default, 301, 302 and 303 would turn into a GET without the body, which
    // the target answers 200: an upload taken as delivered that never arrived.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        HttpRequest post = Get("/moved-" + std::to_string(status));
        post.method = "POST";
        post.body = "batch " + std::to_string(status);
        HttpResponse r = PerformHttp(post);
        EXPECT_TRUE(r.pSucceeded()) << r.Describe();
        // Both halves matter: the method shows that no redirect status changed it, the number in
        // the body that this very request arrived.
        EXPECT_EQ(r.body, "POST|batch " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, AnythingButAWholeAnswerIsAFailureOfItsKindAndNeverAShortBody) {
    struct Case {
        std::string name;
        HttpRequest request;
        HttpFailure failure;
        std::string text;
    };
    HttpRequest refused;
    // Nothing listens on this port, so the connection itself fails and no HTTP exchange takes
    // place.
    refused.url = "http://127.0.0.1:" + std::to_string(Testing::ClosedPort()) + "/config.json";
    HttpRequest slow = Get("/held");
    // Much shorter than the time /held keeps its answer back, and the same figure must appear in
    // the failure text.
    slow.timeoutSeconds = 0.3;
    HttpRequest file = Get("/ok");
    file.url = "file:///etc/hostname";
    const std::vector<Case> cases = {
        {"refused", refused, HttpFailure::Connect, "127.0.0.1"},
        {"timeout", slow, HttpFailure::Timeout, "timed out after 0.3 s"},
        {"truncated", Get("/short"), HttpFailure::Truncated, "closed before the answer was whole"},
        {"too large", Get("/big"), HttpFailure::TooLarge, "over 1000 bytes"},
        {"too large, chunked", Get("/big-chunked"), HttpFailure::TooLarge, "over 1000 bytes"},
        {"not the web", file, HttpFailure::Other, ""},
        {"redirected off the web", Get("/to-file"), HttpFailure::Other, ""},
    };
    // With a stop flag (as the services run it) and without one, the same.
    const std::atomic<bool> notStopped{false};
    for (const Case& c : cases) {
        // The cast is needed because a braced list in a range-for must have elements of one type,
        // and a bare nullptr has a type of its own.
        for (const std::atomic<bool>* stop : {static_cast<const std::atomic<bool>*>(nullptr), &notStopped}) {
            SCOPED_TRACE(c.name + (stop ? ", with a stop flag" : ""));
            HttpResponse r = PerformHttp(c.request, stop);
            EXPECT_EQ(r.failure, c.failure) << ToText(r.failure) << ": " << r.failureText;
            EXPECT_FALSE(r.pAnswered());
            // Holds for /short too, where five bytes did arrive: a partial body is dropped, not
            // handed over.
            EXPECT_TRUE(r.body.empty());
            EXPECT_FALSE(r.failureText.empty());
            EXPECT_NE(r.failureText.find(c.text), std::string::npos) << r.failureText;
        }
    }
}

TEST_F(HttpClientTest, RaisingTheStopFlagEndsAHeldTransferSoon) {
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        // Waits until the handler has been entered, so the flag is raised in the middle of a
        // transfer and not before it began.
        Testing::WaitUntil([&] { return heldEntered.load() > 0; });
        stop = true;
    });
    auto start = std::chrono::steady_clock::now();
    HttpResponse r = PerformHttp(Get("/held"), &stop);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Joined before the checks: the thread uses stop by reference, and destroying a std::thread
    // that is still joinable would end the program.
    stopper.join();
    EXPECT_EQ(r.failure, HttpFailure::Aborted) << r.failureText;
    // The bound lies below the request's own timeout of 5 seconds, so neither that timeout nor a
    // late answer can pass for the stop flag.
    EXPECT_LT(took, 4.0) << "it did not wait for the server's answer";
}

TEST(HttpClientTls, AServerWhoseCertificateNoTrustedAuthoritySignedIsRefused) {
    Testing::TempFolder folder;
    ASSERT_TRUE(Testing::WriteSelfSignedCertificate(folder.File("cert.pem"), folder.File("key.pem")));
    TestHttpServer server(folder.File("cert.pem"), folder.File("key.pem"));
    // Tells a refused handshake from a request that was answered and then discarded: the handler
    // runs only if a request got through.
    std::atomic<int> answered{0};
    server.pServer().Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        ++answered;
        res.set_content("{}", "application/json");
    });
    ASSERT_GT(server.Start(), 0);
    HttpRequest request;
    request.url = server.Url("/config.json");
    // rfind with position 0 tests the prefix only. Over plain HTTP there would be no certificate
    // to refuse, so the test stops here if the server did not come up with TLS.
    ASSERT_EQ(request.url.rfind("https://", 0), 0u);
    HttpResponse r = PerformHttp(request);
    EXPECT_EQ(r.failure, HttpFailure::Other) << r.Describe();
    EXPECT_NE(r.failureText.find("certificate"), std::string::npos) << r.failureText;
    EXPECT_EQ(answered.load(), 0) << "no request went over the untrusted connection";
}

}  // namespace
}  // namespace Tolva::Platform
