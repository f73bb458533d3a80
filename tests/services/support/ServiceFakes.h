/*
 * Both fakes keep what they are given in public members that a test reads directly. The
 * preferences fake notes the key of a write and then passes the value to a real in-memory SQLite
 * store, so later reads behave as with the real one. The analytics fake sends nothing: held and
 * logged events share one list, told apart by a flag that a release clears, so the order of
 * arrival is kept.
 */
#pragma once
// Stand-ins for the services' neighbours: a preferences store that records the order of its
// writes, and an analytics service that records what it is given.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/SqlitePreferences.h"
#include "services/analytics/AnalyticsService.h"

namespace Tolva::Glimmer::Testing {

class RecordingPreferences final : public Tolva::Platform::IPreferences {
public:
    std::vector<std::string> writes;  // keys in the order they were set

    int GetInt(std::string_view key, int d = 0) const override { return _store->GetInt(key, d); }
    float GetFloat(std::string_view key, float d = 0) const override { return _store->GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d = "") const override {
        return _store->GetString(key, d);
    }
    // The key is noted even when the value is unchanged, so repeated writes show as repeated
    // entries.
    void SetInt(std::string_view key, int v) override {
        Record(key);
        _store->SetInt(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        Record(key);
        _store->SetFloat(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        Record(key);
        _store->SetString(key, v);
    }
    bool HasKey(std::string_view key) const override { return _store->HasKey(key); }
    // Deletions reach the store but are not noted in the writes.
    void DeleteKey(std::string_view key) override { _store->DeleteKey(key); }
    void DeleteAll() override { _store->DeleteAll(); }
    void Save() override {}

private:
    void Record(std::string_view key) { writes.emplace_back(key); }
    std::unique_ptr<Tolva::Platform::SqlitePreferences> _store = Tolva::Platform::SqlitePreferences::OpenInMemory();
};

class RecordingAnalytics final : public IAnalyticsService {
public:
    struct Logged {
        std::string name;
        std::optional<AnalyticsParameters> parameters;
        bool held;
        // The held flag counts in the comparison, so an event still held differs from the same
        // event logged at once; after a release they are equal.
        bool operator==(const Logged&) const = default;
    };
    std::vector<Logged> events;
    std::vector<std::pair<std::string, std::string>> properties;
    int releases = 0;

    void LogEvent(std::string_view name, const std::optional<AnalyticsParameters>& p) override {
        events.push_back({std::string(name), p, false});
    }
    void HoldEvent(std::string_view name, const std::optional<AnalyticsParameters>& p) override {
        events.push_back({std::string(name), p, true});
    }
    void ReleaseHeldEvents() override {
        ++releases;
        for (Logged& e : events) e.held = false;
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(name, value);
    }
    // The last value set for the property, or nothing.
    std::optional<std::string> Property(std::string_view name) const {
        // The scan runs to the end so that a later value wins: "a" then "b" for one name gives
        // "b".
        std::optional<std::string> found;
        for (const auto& [n, v] : properties)
            if (n == name) found = v;
        return found;
    }
};

}  // namespace Tolva::Glimmer::Testing
