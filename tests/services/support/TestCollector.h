#pragma once
// An analytics collector on a real local HTTP server: it keeps every batch posted to /collect and
// answers as the test tells it to. /moved-<status> sends a POST on to /collect with that redirect
// status, and a GET of /collect is answered 200 as a web page would be (and counted), so a client
// that turned the POST into a GET would see a success.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/support/TestHttpServer.h"

namespace Tolva::Glimmer::Testing {

class TestCollector {
public:
    enum class Answer {
        Accept,      // 200
        Fail,        // 500
        HangUp,      // reads the batch, starts a 200 and hangs up before the answer is whole
        Hold,        // waits at the gate (at most holdSeconds), then 200
    };

    TestCollector() {
        _server.pServer().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer = next.load();
            {
                std::lock_guard lock(_mutex);
                _requests.push_back(nlohmann::json::parse(req.body, nullptr, false));
                _contentTypes.push_back(req.get_header_value("Content-Type"));
                if (answer == Answer::Accept || answer == Answer::Hold) _accepted.push_back(_requests.back());
            }
            ++requests;
            switch (answer) {
                case Answer::Accept: res.set_content("{}", "application/json"); break;
                case Answer::Fail: res.status = 500; break;
                case Answer::HangUp:
                    res.set_content_provider(50, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                        sink.write("{", 1);
                        return false;
                    });
                    break;
                case Answer::Hold:
                    gate.Wait(holdSeconds.load());
                    res.set_content("{}", "application/json");
                    break;
            }
        });
        for (int status : {301, 302, 303, 307, 308}) {
            _server.pServer().Post("/moved-" + std::to_string(status),
                                   [status](const httplib::Request&, httplib::Response& res) {
                                       res.set_redirect("/collect", status);
                                   });
        }
        // A redirect that leads nowhere: no Location at all.
        _server.pServer().Post("/moved-nowhere", [](const httplib::Request&, httplib::Response& res) { res.status = 302; });
        _server.pServer().Get("/collect", [this](const httplib::Request&, httplib::Response& res) {
            ++gets;
            res.set_content("<html>collector</html>", "text/html");
        });
        _server.Start();
    }
    ~TestCollector() {
        gate.Open();
        _server.Stop();
    }

    std::string Url() const { return _server.Url("/collect"); }
    // Where a POST is redirected to /collect with `status` (301, 302, 303, 307, 308), or
    // answered 302 without a Location ("nowhere").
    std::string MovedUrl(const std::string& status) const { return _server.Url("/moved-" + status); }
    int pPort() const { return _server.pPort(); }

    // Every batch that reached the collector, and those it accepted.
    std::vector<nlohmann::json> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::vector<nlohmann::json> Accepted() const {
        std::lock_guard lock(_mutex);
        return _accepted;
    }
    std::vector<std::string> ContentTypes() const {
        std::lock_guard lock(_mutex);
        return _contentTypes;
    }
    // The events of the accepted batches, in the order they arrived.
    std::vector<nlohmann::json> AcceptedEvents() const {
        std::vector<nlohmann::json> events;
        for (const nlohmann::json& batch : Accepted())
            for (const nlohmann::json& e : batch["events"]) events.push_back(e);
        return events;
    }

    std::atomic<Answer> next{Answer::Accept};
    std::atomic<int> requests{0};
    std::atomic<int> gets{0};
    std::atomic<double> holdSeconds{10};
    Platform::Testing::Gate gate;

private:
    Platform::Testing::TestHttpServer _server;
    mutable std::mutex _mutex;
    std::vector<nlohmann::json> _requests, _accepted;
    std::vector<std::string> _contentTypes;
};

}  // namespace Tolva::Glimmer::Testing
