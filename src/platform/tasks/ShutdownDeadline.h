#pragma once
// One time limit for all the waiting a run does at its end. The services that finish work in
// their Dispose() (a fetch in flight, the last analytics upload) take what they wait from the
// same deadline, in the order they are disposed, so quitting takes at most the limit however
// many of them wait: a later one gets what the earlier ones left, possibly nothing.
//
//   deadline.Begin();                                   // the App, as the run ends
//   worker.WaitIdle(deadline.SecondsLeft());            // each service that waits
//
// The limit counts from Begin(); a service asking before anything began it begins it then.
// Main thread only.
#include <functional>
#include <optional>

namespace Tolva::Platform {

class ShutdownDeadline {
public:
    static constexpr double DEFAULT_SECONDS = 2.0;

    // steadySeconds: a steady clock in seconds (tests); unset: the system's.
    explicit ShutdownDeadline(double limitSeconds = DEFAULT_SECONDS, std::function<double()> steadySeconds = {});

    // The limit counts from now; later calls change nothing.
    void Begin();
    bool pBegun() const { return _end.has_value(); }
    // What is left of the limit, never below 0 (begins it when nothing has).
    double SecondsLeft();
    double pLimitSeconds() const { return _limit; }

private:
    double _limit;
    std::function<double()> _now;
    std::optional<double> _end;
};

}  // namespace Tolva::Platform
