#pragma once
// What the game needs of a remote configuration service: a dependency check, a fetch, the state
// of the last fetch, an activation of what was fetched, and values by key.
//
// Every completion is delivered on the main thread, from a later tick than the call that asked
// for it (never inside the call), so a caller may set up its state after asking.
//
// Values are read from the activated set. A key the set does not define reads as the service's
// empty value: 0 or "". A value that is there but is not a number reads as nothing when a number
// is asked for (as text it reads as its JSON text, null as "").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

namespace Tolva::Glimmer {

enum class RemoteDependencyStatus {
    Available,
    UnavailableHttp,    // the HTTP library did not start
    UnavailableScheme,  // a configured URL has a scheme this build cannot fetch (https without TLS)
};
std::string_view ToText(RemoteDependencyStatus status);

// How a fetch call ended.
enum class RemoteFetchOutcome { Completed, Faulted, Canceled };
std::string_view ToText(RemoteFetchOutcome outcome);

enum class RemoteLastFetchStatus { Success, Failure, Pending };
enum class RemoteFetchFailureReason { None, Throttled, Other };

struct RemoteFetchInfo {
    RemoteLastFetchStatus status = RemoteLastFetchStatus::Pending;
    RemoteFetchFailureReason reason = RemoteFetchFailureReason::None;  // when status is Failure
    Tolva::Platform::DateTime throttledEndTime;  // UTC, when reason is Throttled
    Tolva::Platform::DateTime fetchTime;         // UTC, of the last successful fetch
    std::string failureText;                     // what went wrong, for the log
};

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;

    virtual void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) = 0;
    // Values younger than cacheExpirySeconds may be served without asking the source; 0 always asks.
    virtual void Fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) = 0;
    virtual const RemoteFetchInfo& pLastFetchInfo() const = 0;
    // Makes the values of the last successful fetch the ones read, at once; `done` (may be empty)
    // later hears whether anything new was activated.
    virtual void Activate(std::function<void(bool activated)> done = {}) = 0;

    virtual std::optional<double> GetDouble(std::string_view key) const = 0;
    virtual std::optional<int64_t> GetInt64(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
};

}  // namespace Tolva::Glimmer
