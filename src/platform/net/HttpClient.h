#pragma once
// Plain HTTP(S) requests over libcurl, for the remote configuration and analytics services.
//
// PerformHttp is synchronous: call it on a BackgroundWorker, never in a frame. What comes back
// is untrusted, so a request always has a time limit and a size limit, and an answer that does
// not arrive whole is a failure, never a short body. HTTPS checks the server's certificate and
// name with the system's trust store (libcurl's default, which nothing here switches off).
//
// A failure is one of a few kinds the services act on, with a text for the log that names it
// ("could not connect to 127.0.0.1 port 4100: Connection refused", "timed out after 5 s").
// An answer with any HTTP status is not a failure here: the caller judges the status.
//
// Redirects are followed (at most 5, http and https only); a POST stays a POST with its body
// through every one of them, 301, 302 and 303 included, so a 2xx is the answer of a place that
// got the body.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace Tolva::Platform {

struct HttpRequest {
    std::string method = "GET";        // GET or POST
    std::string url;                   // http:// or https:// only
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent with POST
    double timeoutSeconds = 5.0;       // the whole exchange, connecting included
    size_t maxResponseBytes = 1 << 20; // a longer answer is refused
};

enum class HttpFailure {
    None,       // an answer arrived whole (any status)
    Connect,    // no connection: refused, unknown host, unreachable
    Timeout,    // the time limit passed
    Truncated,  // the connection closed or broke before the answer was whole
    TooLarge,   // the answer was longer than allowed
    Aborted,    // the caller's stop flag was raised
    Other,      // anything else (a certificate that does not check out, a bad URL, ...)
};

std::string_view ToText(HttpFailure failure);

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    std::string failureText;  // for the log; empty when an answer arrived
    long status = 0;          // the HTTP status, when an answer arrived
    std::string body;         // empty unless an answer arrived
    // Retry-After of the answer in seconds from now (either form: seconds or an HTTP date; a
    // date in the past gives 0). Unset when the answer had none or it could not be read.
    std::optional<int64_t> retryAfterSeconds;

    bool pAnswered() const { return failure == HttpFailure::None; }
    bool pSucceeded() const { return pAnswered() && status >= 200 && status < 300; }
    // "HTTP 404", or the failure text.
    std::string Describe() const;
};

// The library's one-time start-up (thread-safe, done once; later calls give the first result).
Status StartHttp();
// Whether this build can fetch URLs of the scheme ("http", "https"), once started.
bool HttpSupportsScheme(std::string_view scheme);
// The scheme of a URL in lower case ("https" of "HTTPS://x"), "" when it has none.
std::string UrlScheme(std::string_view url);

// Runs one request to its end. `stop` (may be null) is checked while it runs.
HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* stop = nullptr);

// Reads a Retry-After value: whole seconds, or an HTTP date compared with `nowEpochSeconds`.
std::optional<int64_t> ParseRetryAfter(std::string_view value, int64_t nowEpochSeconds);

}  // namespace Tolva::Platform
