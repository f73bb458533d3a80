/*
 * Runs blocking HTTP requests through libcurl and reports either an answer or a kind of failure
 * with text. PerformHttp starts libcurl once per process, sets up a handle whose callbacks fill a
 * Transfer on its stack, and lets PerformStoppable drive it on the calling thread. FailureOf and
 * FailureText then turn libcurl's result code into the response's failure; on success the status,
 * body and retry delay are filled in. An error status such as 404 still counts as an answer. The
 * scheme and Retry-After helpers can also be used alone.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/log/Format.h"

namespace Tolva::Platform {
namespace {

constexpr const char* USER_AGENT = "glimmer/0.1";
// A long because curl_easy_setopt is variadic and reads this option as a long. One redirect more
// than this ends the transfer with an error.
constexpr long MAX_REDIRECTS = 5;
// How often a transfer looks at its stop flag while it waits on the network. libcurl's own
// progress callback can be a second apart on a silent connection, which a shutdown would wait.
constexpr int STOP_CHECK_MS = 20;

// State of one request, handed to the callbacks through their void pointer. They run on the thread
// that performs the transfer, so only the stop flag, which another thread may set, needs to be
// atomic.
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::optional<std::string> retryAfter;
    // Not owned and may be null; the flag must outlive the transfer.
    const std::atomic<bool>* stop = nullptr;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Returns a view into the same characters, so the result must not outlive them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    // Checked before appending, so body never grows past maxBytes: with a limit of 10 and 8 bytes
    // held, a chunk of 3 is refused. The tooLarge mark lets FailureOf tell this stop from other
    // write errors.
    if (transfer.body.size() + length > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.body.append(data, length);
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    // libcurl passes one header line at a time, with its line ending and no terminating null byte,
    // hence the explicit length.
    std::string_view line(data, length);
    // Each answer of a redirect chain starts with its status line: only the last one's headers count.
    if (StartsWithNoCase(line, "HTTP/")) transfer.retryAfter.reset();
    constexpr std::string_view RETRY_AFTER = "retry-after:";
    // "Retry-After: 120" and its line ending are stored as "120"; parsing waits until the transfer
    // has succeeded.
    if (StartsWithNoCase(line, RETRY_AFTER)) transfer.retryAfter = std::string(Trim(line.substr(RETRY_AFTER.size())));
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, the same
    // code PerformStoppable uses for its own check.
    return transfer.stop && transfer.stop->load() ? 1 : 0;
}

// This and the next two deleters let unique_ptr release libcurl's objects on each return path.
struct EasyCloser {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFreer {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MultiCloser {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// curl_easy_perform, but the stop flag is looked at every STOP_CHECK_MS however quiet the line is.
CURLcode PerformStoppable(CURL* curl, const std::atomic<bool>* stop) {
    // With no flag to watch, the plain blocking call does the job.
    if (!stop) return curl_easy_perform(curl);
    std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Tested before the stop flag, so a transfer that finished in this pass keeps its real
        // result even if a stop arrives at the same moment.
        if (running == 0) {
            int left = 0;
            // curl_multi_perform reports only trouble with the multi handle itself; the transfer's
            // own result comes through this message queue.
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
            break;
        }
        if (stop->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Wakes early when the socket has something to do, so the interval bounds the wait for a
        // stop without slowing a busy transfer.
        if (curl_multi_poll(multi.get(), nullptr, 0, STOP_CHECK_MS, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    // The easy handle must be detached before the multi handle is cleaned up on return; the caller
    // still reads from it and frees it.
    curl_multi_remove_handle(multi.get(), curl);
    return code;
}

HttpFailure FailureOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
        case CURLE_OK: return HttpFailure::None;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::Connect;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return HttpFailure::Truncated;
        // Reported when the announced length is already over the limit; OnBody catches answers
        // that grow past it while arriving.
        case CURLE_FILESIZE_EXCEEDED: return HttpFailure::TooLarge;
        case CURLE_WRITE_ERROR: return transfer.tooLarge ? HttpFailure::TooLarge : HttpFailure::Other;
        case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::Aborted;
        default: return HttpFailure::Other;
    }
}

std::string FailureText(HttpFailure failure, CURLcode code, const char* errorBuffer, const HttpRequest& request) {
    // The buffer stays empty when libcurl wrote no details, for example when PerformStoppable
    // chose the code itself; the general text for the code is used then.
    std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    switch (failure) {
        case HttpFailure::Timeout: return Format("timed out after {0} s", request.timeoutSeconds);
        case HttpFailure::TooLarge: return Format("the answer is over {0} bytes and was refused", request.maxResponseBytes);
        case HttpFailure::Truncated: return "the connection closed before the answer was whole: " + detail;
        case HttpFailure::Aborted: return "stopped before it finished";
        default: return detail;
    }
}

}  // namespace

std::string_view ToText(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None: return "none";
        case HttpFailure::Connect: return "connect";
        case HttpFailure::Timeout: return "timeout";
        case HttpFailure::Truncated: return "truncated";
        case HttpFailure::TooLarge: return "too large";
        case HttpFailure::Aborted: return "aborted";
        case HttpFailure::Other: return "other";
    }
    // Reached only by a value outside the enum. Leaving default out of the switch lets the
    // compiler warn when a new kind has no text.
    return "other";
}

std::string HttpResponse::Describe() const {
    if (!pAnswered()) return failureText;
    return Format("HTTP {0}", static_cast<long long>(status));
}

Status StartHttp() {
    // call_once keeps two threads from initialising libcurl together. The result is kept, so a
    // failed start is not tried again and later calls report the same error.
    static std::once_flag once;
    static CURLcode started = CURLE_FAILED_INIT;
    std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (started != CURLE_OK) return Status::Fail(Format("libcurl did not start: {0}", curl_easy_strerror(started)));
    return Status::Ok();
}

// Asks the linked libcurl, whose builds differ in the protocols they support. The comparison is
// case-sensitive and libcurl lists lower-case names, which is the form UrlScheme returns.
bool HttpSupportsScheme(std::string_view scheme) {
    if (!StartHttp()) return false;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !info->protocols) return false;
    for (const char* const* p = info->protocols; *p; ++p)
        if (scheme == *p) return true;
    return false;
}

std::string UrlScheme(std::string_view url) {
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// Accepts both forms of the header, a count of seconds or a date, and returns a delay in seconds.
// nullopt means there was nothing usable, which differs from a delay of 0.
std::optional<int64_t> ParseRetryAfter(std::string_view value, int64_t nowEpochSeconds) {
    value = Trim(value);
    if (value.empty()) return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(value.front()))) {
        int64_t seconds = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The number must fill the whole value and fit in 64 bits: "120" gives 120, while "12x"
        // gives nullopt.
        if (ec == std::errc() && end == value.data() + value.size()) return seconds;
        return std::nullopt;
    }
    std::string text(value);
    time_t when = curl_getdate(text.c_str(), nullptr);
    if (when == -1) return std::nullopt;
    // A date 90 seconds ahead gives 90; one already past gives 0 rather than a negative delay.
    return std::max<int64_t>(0, static_cast<int64_t>(when) - nowEpochSeconds);
}

HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* stop) {
    HttpResponse response;
    // Sets just the failure fields; bytes already received stay in transfer and never reach the
    // caller as a body.
    auto fail = [&](HttpFailure failure, std::string text) {
        response.failure = failure;
        response.failureText = std::move(text);
        return response;
    };
    if (Status started = StartHttp(); !started) return fail(HttpFailure::Other, started.ErrorMessage());
    std::unique_ptr<CURL, EasyCloser> curl(curl_easy_init());
    if (!curl) return fail(HttpFailure::Other, "libcurl could not make a transfer");
    CURL* c = curl.get();

    Transfer transfer;
    transfer.maxBytes = request.maxResponseBytes;
    transfer.stop = stop;
    // Starts empty so that FailureText can tell whether libcurl wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // 2 s becomes 2000 ms. The floor of 1 matters because libcurl reads a timeout of 0 as no
    // limit.
    long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0));

    std::unique_ptr<curl_slist, ListFreer> headers;
    auto addHeader = [&headers](const std::string& header) {
        // Append returns the head of the list, or null on failure with the old list intact.
        // Ownership is released before the reset, since the reset would otherwise free the nodes
        // that grown still points to.
        curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
        if (grown) {
            (void)headers.release();
            headers.reset(grown);
        }
    };
    for (const std::string& header : request.headers) addHeader(header);

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Only the web: a config or collector URL can never make us read a file or talk another protocol,
    // not even through a redirect.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Keeps libcurl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole transfer, redirects included; the connect limit below is set to the same
    // value in place of libcurl's own default.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_USERAGENT, USER_AGENT);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // The progress callback is off by default; 0 here turns it on, and OnProgress would not be
    // called without it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (request.method == "POST") {
        addHeader("Expect:");  // send the body at once rather than wait to be asked for it
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so request.body must stay unchanged until
        // the transfer ends. The explicit size lets the body contain null bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // A redirect goes on as a POST with the body whatever its status. libcurl's default turns a
        // POST answered 301, 302 or 303 into a GET without the body, whose 200 from the new place
        // would pass for an upload that never arrived.
        curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    } else if (request.method != "GET") {
        // Method names are case-sensitive here, so "post" is refused too, before anything is sent.
        return fail(HttpFailure::Other, Format("unsupported method {0}", request.method));
    }
    // Set after the POST branch, which may still add to the list. libcurl does not copy it, so
    // headers must live until the transfer is over.
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = PerformStoppable(c, stop);
    HttpFailure failure = FailureOf(code, transfer);
    if (failure != HttpFailure::None) return fail(failure, FailureText(failure, code, errorBuffer, request));

    // An HTTP error status arrives here as well, with its body, so callers must look at status
    // themselves.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    // A Retry-After date is measured against the clock at the end of the transfer, so the delay
    // counts from about the moment the caller gets the response.
    if (transfer.retryAfter) response.retryAfterSeconds = ParseRetryAfter(*transfer.retryAfter, std::time(nullptr));
    return response;
}

}  // namespace Tolva::Platform
