#pragma once
// Calendar time for the game: daily rewards, timed offers, "last played".
// Services take an IWallClock so tests drive the date by hand; the app owns one
// SystemWallClock. (Frame timing is the game clock's job, not this one's.)
#include <cstdint>

#include "platform/time/DateTime.h"

namespace Tolva::Platform {

class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual DateTime UtcNow() const = 0;
    virtual DateTime LocalNow() const = 0;  // in the device's time zone, daylight saving included
};

// The real time of day, to the second, from the system clock and time zone.
class SystemWallClock final : public IWallClock {
public:
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
};

// A clock that moves only when told to. Local time is UTC plus a fixed offset.
class FakeWallClock final : public IWallClock {
public:
    explicit FakeWallClock(DateTime utcNow = DateTime{2026, 1, 1, 12, 0, 0}, int utcOffsetMinutes = 0)
        : _utcNow(utcNow), _utcOffsetMinutes(utcOffsetMinutes) {}

    DateTime UtcNow() const override { return _utcNow; }
    DateTime LocalNow() const override { return _utcNow.AddSeconds(int64_t{_utcOffsetMinutes} * SECONDS_PER_MINUTE); }

    void SetUtcNow(DateTime utcNow) { _utcNow = utcNow; }
    void SetUtcOffsetMinutes(int minutes) { _utcOffsetMinutes = minutes; }
    int pUtcOffsetMinutes() const { return _utcOffsetMinutes; }
    // Moves the clock on (or back, for a negative count).
    void Advance(int64_t seconds) { _utcNow = _utcNow.AddSeconds(seconds); }

private:
    DateTime _utcNow;
    int _utcOffsetMinutes;
};

}  // namespace Tolva::Platform
