#pragma once
// The player's persistent key-value store: progress, counters and settings as
// int, float or string values under text keys.
//
// A key holds one value of one type. Reading it as another type is a caller
// fault, not a conversion: the read returns the caller's default and the store
// logs a warning naming the key and both types (an int key read with GetFloat
// also counts as the wrong type, so a counter never silently turns into a
// float somewhere down the line).
//
// Main thread only: implementations do no locking.
#include <functional>
#include <string>
#include <string_view>

namespace Tolva::Platform {

class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // True when the key holds a value of any type; a stored "" is present.
    virtual bool HasKey(std::string_view key) const = 0;
    // Deleting an absent key is harmless.
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes everything written so far durable against power loss, not only a crash.
    // The game calls it when it loses focus and when it quits.
    virtual void Save() = 0;

    // Runs `writes` and stores every set and delete it makes as one committed write: after a
    // crash or kill -9 either all of them are there or none is (a reward that credits coins and
    // boosters never lands half). Reads inside see the new values at once. A batch begun inside
    // another joins it. Should `writes` throw, what it wrote so far is still stored, so the file
    // keeps matching what the game reads, and the exception goes on. A store without a file
    // has nothing to tear: this default just runs `writes`.
    virtual void Batch(const std::function<void()>& writes) { writes(); }
};

}  // namespace Tolva::Platform
