/*
 * Drives the remote controller with a scripted service and checks what reaches the preferences,
 * the analytics properties and the log. Initialize asks for a dependency check, its completion
 * leads to a fetch, and a successful fetch leads to an activation and one write per row of the key
 * table. The scripted service queues the completions of the check and the fetch, so the chain
 * stands still until Deliver runs them. Many tests loop over cases with a new controller each time
 * but share the fixture's service, preferences, analytics and log, so state that matters to a case
 * is cleared first. Other tests skip the fetch and check how stored numbers and settings payloads
 * are validated again when they are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "platform/log/Log.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemoteConfigValues.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteKeyTable.h"
#include "services/support/ServiceFakes.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::RecordingAnalytics;
using Testing::RecordingPreferences;

// A remote service whose completions wait until the test delivers them, as a main-thread tick would.
class ScriptedRemote final : public IRemoteConfigService {
public:
    // Read when the check is delivered, not when it is requested, so a test may still change it
    // between Initialize and Deliver.
    RemoteDependencyStatus dependencies = RemoteDependencyStatus::Available;
    // Handed to the fetch's completion separately from result.status, so that a test can pair a
    // completed call with a last fetch that is still pending.
    RemoteFetchOutcome outcome = RemoteFetchOutcome::Completed;
    RemoteFetchInfo result;  // what the fetch leaves as the last fetch's state
    // What the server holds. It reaches the getters in two steps: a successful fetch copies it to
    // _fetched, and Activate copies that to _active.
    nlohmann::json values = nlohmann::json::object();
    int fetches = 0, activations = 0;

    void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) override {
        _pending.push_back([this, done] { done(dependencies); });
    }
    void Fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) override {
        EXPECT_EQ(cacheExpirySeconds, 0.0) << "the server is always asked";
        ++fetches;
        // From the request until delivery the last fetch counts as pending, whatever result says.
        _info.status = RemoteLastFetchStatus::Pending;
        _pending.push_back([this, done] {
            // The state is replaced before the completion runs, so a controller that asks for
            // pLastFetchInfo inside its callback sees the final result and not Pending.
            _info = result;
            // With any other status _fetched keeps what it had, so an activation would bring no
            // new values.
            if (result.status == RemoteLastFetchStatus::Success) _fetched = RemoteConfigValues(values);
            done(outcome);
        });
    }
    const RemoteFetchInfo& pLastFetchInfo() const override { return _info; }
    // The completion is not called; the values are active as soon as this returns. The tests that
    // expect writes after a fetch therefore also show that the controller does not wait for that
    // callback.
    void Activate(std::function<void(bool)>) override {
        ++activations;
        _active = _fetched;
    }
    // The getters read the active set, so values that were fetched but not activated are invisible
    // here, and every key reads as missing before the first activation.
    std::optional<double> GetDouble(std::string_view key) const override { return _active.GetDouble(key); }
    std::optional<int64_t> GetInt64(std::string_view key) const override { return _active.GetInt64(key); }
    std::string GetString(std::string_view key) const override { return _active.GetString(key); }

    // Runs completions, oldest first, until none is left, including those queued meanwhile. One
    // call thus carries a controller from the dependency check through the fetch that the check
    // starts.
    void Deliver() {
        while (!_pending.empty()) {
            // The entry is moved out and erased before it runs, because running it can push
            // another one, and a growing vector may move its elements while one of them is still
            // executing.
            auto next = std::move(_pending.front());
            _pending.erase(_pending.begin());
            next();
        }
    }

private:
    std::vector<std::function<void()>> _pending;
    RemoteFetchInfo _info;
    RemoteConfigValues _fetched, _active;
};

// Starts each test with a service that is ready to succeed; a test that needs a failure changes
// remote before it calls Deliver.
class RemoteControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AnalyticsHelper keeps its state in statics that outlive a test, so leftovers are dropped
        // before this fixture's recorder is attached.
        AnalyticsHelper::Reset();
        AnalyticsHelper::AttachService(&analytics);
        remote.result.status = RemoteLastFetchStatus::Success;
        remote.result.fetchTime = DateTime{2026, 3, 5, 17, 4, 9};
    }
    // The attached recorder is a member of this fixture, so the static helper must let go of it
    // before the fixture is destroyed.
    void TearDown() override { AnalyticsHelper::Reset(); }

    // Runs the whole chain on the fixture's own controller: sets the server's values, initializes,
    // then delivers the check and the fetch.
    void Fetch(const char* json) {
        remote.values = nlohmann::json::parse(json);
        controller.Initialize();
        remote.Deliver();
    }

    // The order of these members matters: the controller is built from remote and prefs, so they
    // must be declared before it, which also makes them outlive it.
    ScriptedRemote remote;
    RecordingPreferences prefs;
    RecordingAnalytics analytics;
    RemoteController controller{remote, prefs};
    ScopedLogCapture log;
};

TEST_F(RemoteControllerTest, ASuccessfulFetchWritesEveryRowOfTheTableInOrder) {
    Fetch(R"({"interstitial_at_open": 0, "banner_format": 0, "loading_time": 3.5, "banner_click_time_limit": 12,
              "show_banner": 1, "hard_levels": "{\"levels\":[5,9]}", "delay_show_popup_complete": 0.25})");
    EXPECT_TRUE(controller.pIsInitialized());
    EXPECT_TRUE(controller.pHasFetched());
    EXPECT_EQ(remote.activations, 1);
    std::vector<std::string> order;
    for (const RemoteKeyRow& row : RemoteKeyTable()) order.emplace_back(row.prefsKey);
    // The table itself is the expected sequence, so a row that is added, dropped or moved there is
    // covered without editing this test. The JSON above gives only some of the keys; the rows
    // without a value are written too.
    EXPECT_EQ(prefs.writes, order);
    // The -1 fallback tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs.GetInt("prefs_can_show_first_open_ads", -1), 0);
    EXPECT_EQ(prefs.GetInt("prefs_banner_ads_type", -1), 0);
    EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_loading_time"), 3.5f);
    EXPECT_EQ(prefs.GetInt("prefs_banner_click_time_limit"), 12);
    EXPECT_EQ(prefs.GetInt("prefs_can_show_banner"), 1);
    // The payload arrived as a JSON string; what is stored is its unescaped text, ready to be
    // parsed by its consumer.
    EXPECT_EQ(prefs.GetString("prefs_saved_hard_levels"), R"({"levels":[5,9]})");
    EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_delay_show_popup_complete"), 0.25f);
    EXPECT_EQ(analytics.Property("pr_loading_time"), "3.5");
    EXPECT_EQ(analytics.Property("pr_delay_popup_complete"), "0.25");
    EXPECT_EQ(analytics.Property("pr_interstitial_at_open"), "0");
    EXPECT_TRUE(log->Contains("Remote is fetching data..."));
    EXPECT_TRUE(log->Contains("Fetch completed successfully!"));
    EXPECT_TRUE(log->Contains("Remote data loaded and ready (last fetch time 05/03/2026 17:04:09 UTC)."));
}

TEST_F(RemoteControllerTest, NumberRowsAreTruncatedAndReportTheStoredInt) {
    struct Case {
        const char* json;
        int stored;
        const char* property;
    };
    // Truncation comes before the range check: 1.7 is stored as 1, and -0.5 becomes 0, which is in
    // range, so it is taken without a warning. The property repeats the stored int ("1") and not
    // the number that was sent ("1.7").
    for (Case c : std::vector<Case>{{R"({"banner_format": 1.7})", 1, "1"},
                                    {R"({"banner_format": "1"})", 1, "1"},
                                    {R"({"banner_format": 0.9})", 0, "0"},
                                    {R"({"banner_format": -0.5})", 0, "0"},
                                    {R"({"banner_format": false})", 0, "0"}}) {
        SCOPED_TRACE(c.json);
        // Without this, a property left by the case before could satisfy the check when the
        // current fetch reports nothing.
        analytics.properties.clear();
        remote.values = nlohmann::json::parse(c.json);
        RemoteController fresh(remote, prefs);
        fresh.Initialize();
        remote.Deliver();
        EXPECT_EQ(prefs.GetInt("prefs_banner_ads_type", -1), c.stored);
        EXPECT_EQ(analytics.Property("pr_banner_format"), c.property);
        EXPECT_FALSE(log->Contains("banner_format", LogLevel::Warning));
    }
}

// A value that does not read as a number, or whose stored value would lie outside what its key
// means, is not stored: the key gets the default its consumer uses, with one warning naming it.
// Each kind of row (a number into an int, a number into a float, an integer) with every sort of bad
// value; the edges of each range are still taken.
TEST_F(RemoteControllerTest, ANumberThatIsNoNumberOrOutOfItsRangeKeepsItsDefaultWithAWarning) {
    // One number key with the JSON values it must refuse and those it must take. The values are
    // JSON source text, spliced into a one-member object by fetch below.
    struct Row {
        const char* remoteKey;
        const char* prefsKey;
        bool isFloat;
        // What is stored in place of a refused value, and also the number that the warning must
        // quote.
        double fallback;
        std::vector<const char*> outOfRange;
        std::vector<std::pair<const char*, double>> edges;  // taken as they are
    };
    // Entries that keep their own quotes arrive as JSON strings, so "nan" is tested as text, while
    // null, the list and the objects arrive as those JSON types.
    const std::vector<const char*> notNumbers = {R"("fast")", "[1]", "{}", "null", R"("nan")", R"("")",
                                                 R"({"id": 1})"};
    // Int rows are judged after truncation: for banner_format 2.7 becomes 2 and is refused, while
    // 1.99 becomes 1 and is taken. Float rows are judged as they are, so 10.01 already fails a
    // limit of 10. 1e30 fits in a float and 1e300 does not, and both must be refused.
    const std::vector<Row> rows = {
        {"interstitial_at_open", "prefs_can_show_first_open_ads", false, 1, {"2", "-1", "1e30", "2.5"}, {{"0", 0}}},
        {"banner_format", "prefs_banner_ads_type", false, 1, {"2.7", "-1", "-1e30"}, {{"0", 0}, {"1.99", 1}}},
        {"loading_time", "prefs_loading_time", true, 8, {"1e30", "-0.5", "60.5", "1e300"}, {{"0", 0}, {"60", 60}}},
        {"delay_show_popup_complete", "prefs_delay_show_popup_complete", true, 0.5, {"1e30", "-1", "10.01"},
         {{"0", 0}, {"10", 10}}},
        {"show_banner", "prefs_can_show_banner", false, 1, {"2", "-1", "99999999999999999999"}, {{"0", 0}}},
        {"banner_click_time_limit", "prefs_banner_click_time_limit", false, 10, {"101", "-3", "1e30"},
         {{"100", 100}, {"0", 0}}},
        {"banner_request_after_invalid_clicks_delay", "prefs_banner_request_after_invalid_clicks_delay_time", false,
         120, {"3601", "-1", "\"1e12\""}, {{"3600", 3600}}},
    };
    // The -7 fallback is neither a default nor an accepted edge in the table, so a row that was
    // never written cannot pass for one that was.
    auto stored = [&](const Row& row) {
        return row.isFloat ? static_cast<double>(prefs.GetFloat(row.prefsKey, -7)) : prefs.GetInt(row.prefsKey, -7);
    };
    // Sends one value for one key through a complete fetch. The log and the preferences are
    // cleared first, so the warning counts and the stored number belong to this value alone. The
    // other keys are missing from the JSON and get the empty value.
    auto fetch = [&](const Row& row, const std::string& value) {
        log->Clear();
        prefs.DeleteAll();
        remote.values = nlohmann::json::parse("{\"" + std::string(row.remoteKey) + "\": " + value + "}");
        RemoteController fresh(remote, prefs);
        fresh.Initialize();
        remote.Deliver();
        EXPECT_TRUE(fresh.pHasFetched());
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.remoteKey);
        // The closing quote belongs to the text searched for, so a longer key with the same
        // beginning is not counted.
        const std::string named = "Remote configuration: '" + std::string(row.remoteKey) + "'";
        for (const char* value : notNumbers) {
            SCOPED_TRACE(value);
            fetch(row, value);
            // The defaults and edges in the table, such as 0.5, 8 and 60, have exact binary forms,
            // so a float widened to double still compares equal.
            EXPECT_DOUBLE_EQ(stored(row), row.fallback);
            EXPECT_EQ(log->Count(named + " is not a number"), 1u);
        }
        for (const char* value : row.outOfRange) {
            SCOPED_TRACE(value);
            fetch(row, value);
            EXPECT_DOUBLE_EQ(stored(row), row.fallback);
            // This wording, with the value after an equals sign, is the one for a number out of
            // range; a value that is no number gets the other message. Checking each text apart
            // shows that the right reason was given.
            EXPECT_EQ(log->Count(named + " = "), 1u);
            EXPECT_TRUE(log->Contains("; keeping its default " + Platform::ToText(row.fallback), LogLevel::Warning));
        }
        for (auto [value, expected] : row.edges) {
            SCOPED_TRACE(value);
            fetch(row, value);
            EXPECT_DOUBLE_EQ(stored(row), expected);
            // Both ends of a range belong to it, so an edge value must not be mentioned at all.
            EXPECT_FALSE(log->Contains(named));
        }
    }
    // A number row's user property reports what was stored, the default included.
    fetch(rows[2], "1e30");
    EXPECT_EQ(analytics.Property("pr_loading_time"), "8");
    // The warning quotes a bad value as printable text, so it cannot forge a log line.
    fetch(rows[2], R"("fast\n[error] forged")");
    EXPECT_TRUE(log->Contains("'loading_time' is not a number (fast\\x0A[error] forged)", LogLevel::Warning));
}

// What an earlier run stored is read back through the same ranges: a value outside its key's range
// (an older build's, or a damaged store's) reads as the key's default, with a warning naming it.
TEST_F(RemoteControllerTest, AStoredNumberOutsideItsRangeReadsAsItsDefault) {
    // One stored number and what it reads as. With neither optional set the key is absent, which
    // gives the default without a warning, since nothing stored was wrong.
    struct Case {
        const char* prefsKey;
        std::optional<float> floatStored;
        std::optional<int> intStored;
        double reads;
        bool warns;
    };
    // A NaN is neither below nor above any bound, so a range check that looks only for "too small"
    // or "too large" would let it through.
    const float NAN_F = std::numeric_limits<float>::quiet_NaN();
    const float HUGE_F = std::numeric_limits<float>::max();
    for (const Case& c : std::vector<Case>{
             {"prefs_loading_time", std::nullopt, std::nullopt, 8, false},
             {"prefs_loading_time", 3.5f, std::nullopt, 3.5, false},
             {"prefs_loading_time", 1e30f, std::nullopt, 8, true},
             {"prefs_loading_time", HUGE_F, std::nullopt, 8, true},
             {"prefs_loading_time", NAN_F, std::nullopt, 8, true},
             {"prefs_loading_time", -1.0f, std::nullopt, 8, true},
             {"prefs_delay_show_popup_complete", std::nullopt, std::nullopt, 0.5, false},
             {"prefs_delay_show_popup_complete", 1e30f, std::nullopt, 0.5, true},
             {"prefs_delay_show_popup_complete", NAN_F, std::nullopt, 0.5, true},
             {"prefs_can_show_banner", std::nullopt, std::nullopt, 1, false},
             {"prefs_can_show_banner", std::nullopt, 0, 0, false},
             {"prefs_can_show_banner", std::nullopt, 7, 1, true},
             {"prefs_banner_request_failed_time_limit", std::nullopt, std::numeric_limits<int>::max(), 1, true},
             {"prefs_banner_click_time_limit", std::nullopt, -5, 10, true},
             {"prefs_banner_start_game_delay_time", std::nullopt, std::nullopt, 5, false},
             {"prefs_banner_start_game_delay_time", std::nullopt, 2147483647, 5, true},
         }) {
        SCOPED_TRACE(testing::Message() << c.prefsKey << " " << (c.floatStored ? *c.floatStored : 0.0f) << " "
                                        << (c.intStored ? *c.intStored : 0));
        log->Clear();
        // Removes the value of the case before; several cases share a key, and the absent ones
        // need it to be really gone.
        prefs.DeleteAll();
        if (c.floatStored) prefs.SetFloat(c.prefsKey, *c.floatStored);
        if (c.intStored) prefs.SetInt(c.prefsKey, *c.intStored);
        // The row is found by its preferences key, not by its remote key, and its stored type
        // decides which reader applies. A null row would be dereferenced in the next statement,
        // hence the ASSERT.
        const RemoteKeyRow* row = FindRemoteNumberRow(c.prefsKey);
        ASSERT_NE(row, nullptr);
        const double read = row->storedAs == RemoteStoredType::Float ? ReadStoredRemoteFloat(prefs, c.prefsKey)
                                                                     : ReadStoredRemoteInt(prefs, c.prefsKey);
        EXPECT_DOUBLE_EQ(read, c.reads);
        // The count is exact in both directions: a refused value warns once per read, and an
        // accepted or absent one does not warn.
        EXPECT_EQ(log->Count("The stored remote value '" + std::string(c.prefsKey) + "'"), c.warns ? 1u : 0u);
    }
}

TEST_F(RemoteControllerTest, AKeyTheRemoteSideLacksIsStoredAsTheEmptyValue) {
    // Values from an earlier run, so that the test can see them overwritten and not merely left
    // alone.
    prefs.SetInt("prefs_can_show_banner", 1);
    prefs.SetString("prefs_saved_network_priority", R"({"networks":["unity"]})");
    Fetch("{}");
    EXPECT_TRUE(prefs.HasKey("prefs_can_show_banner"));
    // A missing key is treated differently from a bad value. A bad show_banner would store its
    // default 1, while a missing one stores 0 over the earlier 1. The fallback of 1 makes sure
    // that the 0 was really written.
    EXPECT_EQ(prefs.GetInt("prefs_can_show_banner", 1), 0) << "banners stop being requested";
    EXPECT_EQ(prefs.GetString("prefs_saved_network_priority", "x"), "");
    // The same rule for a float: 0 is stored, not the default of 8 that a bad loading_time would
    // get.
    EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_loading_time", 8), 0.0f);
    EXPECT_FALSE(analytics.Property("pr_aim_line_settings")) << "an empty payload has no id to report";
}

TEST_F(RemoteControllerTest, PayloadIdsBecomeUserPropertiesAndABadPayloadLosesOnlyItsOwn) {
    // Most payloads here are JSON held in a JSON string, so they are parsed a second time to find
    // their id. Three are bad in different ways: one is cut off, one has text as its id and one is
    // a list instead of a record. A fourth has no id, which is not an error.
    Fetch(R"({"game_over_interstitial_conditions": "{\"id\": 3, \"showInterval\": 60}",
              "aim_line_settings": "{\"id\": 7, \"enableInfinity\": false}",
              "spawning_bubble_fit_condition": "{\"id\": 5, ",
              "enable_highlight_matching": "{\"id\": \"five\"}",
              "reward_booster_conditions": {"id": 4, "droppingBubbleAmountToUnlockBomb": 9},
              "rewarded_booster_alert_show_conditions": "[1, 2]",
              "out_of_moves_reward_settings": "{\"bubbleAmount\": 5}",
              "lucky_wheel_configs": "{\"enabledRewardedVideo\": false}"})");
    EXPECT_EQ(analytics.Property("pr_over_ads_conditions"), "3");
    EXPECT_EQ(analytics.Property("pr_aim_line_settings"), "7");
    EXPECT_EQ(analytics.Property("pr_reward_booster_cons"), "4") << "a payload sent as an object is its JSON text";
    EXPECT_EQ(analytics.Property("pr_out_of_moves_reward"), "0") << "a record without an id is version 0";
    EXPECT_FALSE(analytics.Property("pr_spawning_bubble_fit"));
    EXPECT_FALSE(analytics.Property("pr_highlight_matching"));
    EXPECT_FALSE(analytics.Property("pr_booster_alert_cons"));
    EXPECT_TRUE(log->Contains("prefs_spawning_bubble_fit_condition", LogLevel::Error));
    EXPECT_TRUE(log->Contains("prefs_enable_highlight_matching: id: expected an integer", LogLevel::Error));
    // The broken ones are stored as they came (their consumers fall back to their defaults), and so is the rest.
    EXPECT_EQ(prefs.GetString("prefs_spawning_bubble_fit_condition"), R"({"id": 5, )");
    EXPECT_EQ(prefs.GetString("prefs_lucky_wheel_remote_data"), R"({"enabledRewardedVideo": false})");
    // Every row was written in spite of the three bad payloads: a failed id costs its own user
    // property and an error line, not the store.
    EXPECT_EQ(prefs.writes.size(), REMOTE_KEY_COUNT);
    EXPECT_TRUE(controller.pHasFetched());
}

TEST_F(RemoteControllerTest, AFetchThatDoesNotSucceedStoresNothingAndSaysWhy) {
    // outcome is what the completion receives, while status and reason are what the last fetch's
    // state says. The controller consults both, and values are stored only when both report
    // success.
    struct Case {
        const char* name;
        RemoteFetchOutcome outcome;
        RemoteLastFetchStatus status;
        RemoteFetchFailureReason reason;
        std::vector<const char*> lines;
    };
    // The pending case shows why the outcome alone is not enough: the call completed and logs its
    // success line, yet the last fetch is still pending, so nothing may be stored.
    for (const Case& c : std::vector<Case>{
             {"other", RemoteFetchOutcome::Faulted, RemoteLastFetchStatus::Failure, RemoteFetchFailureReason::Other,
              {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
             {"throttled", RemoteFetchOutcome::Faulted, RemoteLastFetchStatus::Failure,
              RemoteFetchFailureReason::Throttled, {"Fetch throttled until 05/03/2026 18:00:00 UTC"}},
             {"pending", RemoteFetchOutcome::Completed, RemoteLastFetchStatus::Pending, RemoteFetchFailureReason::None,
              {"Fetch completed successfully!", "Latest Fetch call still pending."}},
             {"canceled", RemoteFetchOutcome::Canceled, RemoteLastFetchStatus::Pending, RemoteFetchFailureReason::None,
              {"Fetch canceled."}},
         }) {
        SCOPED_TRACE(c.name);
        log->Clear();
        remote.outcome = c.outcome;
        remote.result.status = c.status;
        remote.result.reason = c.reason;
        remote.result.throttledEndTime = DateTime{2026, 3, 5, 18, 0, 0};
        RemoteController fresh(remote, prefs);
        fresh.Initialize();
        remote.Deliver();
        // Finished and fetched are separate facts: the first says that the attempt has ended in
        // some way, the second that it brought values. Code that waits on pHasFetched alone would
        // wait forever after a failure.
        EXPECT_TRUE(fresh.pFetchFinished());
        EXPECT_FALSE(fresh.pHasFetched());
        // Neither the writes nor the activation count is cleared between cases, so a stray write
        // in an earlier case would show up here as well.
        EXPECT_TRUE(prefs.writes.empty());
        EXPECT_EQ(remote.activations, 0);
        for (const char* line : c.lines) EXPECT_TRUE(log->Contains(line)) << line;
    }
}

TEST_F(RemoteControllerTest, WithoutItsDependenciesNothingIsFetchedAndAnalyticsNeverBecomesReady) {
    // The failed check ends the chain: no fetch is requested, so Deliver has this one completion
    // to run.
    remote.dependencies = RemoteDependencyStatus::UnavailableScheme;
    controller.Initialize();
    remote.Deliver();
    EXPECT_FALSE(controller.pIsInitialized());
    EXPECT_EQ(remote.fetches, 0);
    EXPECT_FALSE(AnalyticsHelper::pReadyToUse());
    EXPECT_TRUE(log->Contains("Could not resolve all remote configuration dependencies: UnavailableScheme",
                              LogLevel::Error));
}

TEST_F(RemoteControllerTest, AvailableDependenciesReadyAnalyticsBeforeTheFetchStarts) {
    // Logged before the check has completed, so the helper must hold the event in its queue until
    // analytics becomes ready.
    AnalyticsHelper::LogEvent("open_game", {{"total_open", int64_t{1}}});
    controller.Initialize();
    EXPECT_FALSE(AnalyticsHelper::pReadyToUse()) << "the check completes on a later tick";
    // Delivers the check and then the fetch that it starts, which is why the single fetch is
    // already counted below.
    remote.Deliver();
    EXPECT_TRUE(AnalyticsHelper::pReadyToUse());
    EXPECT_EQ(analytics.releases, 1) << "the queued event went out";
    EXPECT_TRUE(AnalyticsHelper::pCustomEventQueue().empty());
    EXPECT_EQ(remote.fetches, 1);
}

TEST_F(RemoteControllerTest, CompleteGiftAndLuckyWheelSettingsFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        // Nothing means that the key was never stored, which is a different state from a key
        // stored with the empty value.
        std::optional<const char*> gift, wheel;
        bool giftVideo;
        int giftLevel;
        bool wheelVideo;
        bool logs;
    };
    // A key that the remote side lacks is stored as the empty value, so that state must give the
    // defaults quietly. A payload that is present but broken gives the same defaults and logs an
    // error.
    for (const Case& c : std::vector<Case>{
             {"never stored", std::nullopt, std::nullopt, true, 0, true, false},
             {"stored empty", "", "", true, 0, true, false},
             {"stored", R"({"enabledRewardedVideo": false, "activeLevel": 12})", R"({"enabledRewardedVideo": false})",
              false, 12, false, false},
             {"malformed", R"({"activeLevel": "twelve"})", "{", true, 0, true, true},
         }) {
        SCOPED_TRACE(c.name);
        log->Clear();
        prefs.DeleteAll();
        if (c.gift) prefs.SetString(RemoteController::PREFS_COMPLETE_GIFT_REMOTE_DATA, *c.gift);
        if (c.wheel) prefs.SetString(RemoteController::PREFS_LUCKY_WHEEL_REMOTE_DATA, *c.wheel);
        RemoteController fresh(remote, prefs);
        // The settings are read straight from the preferences, so neither Initialize nor a fetch
        // is needed before applying them.
        fresh.ApplyCompleteGiftRemoteData();
        fresh.ApplyLuckyWheelRemoteData();
        EXPECT_EQ(fresh.CanCompleteGiftUseRewardedVideo(), c.giftVideo);
        EXPECT_EQ(fresh.GetActiveLevelForCompleteGift(), c.giftLevel);
        EXPECT_EQ(fresh.CanLuckyWheelUseRewardedVideo(), c.wheelVideo);
        EXPECT_EQ(log->Contains("Complete gift settings: prefs_complete_gift_remote_data", LogLevel::Error), c.logs);
        EXPECT_EQ(log->Contains("Lucky wheel settings: prefs_lucky_wheel_remote_data", LogLevel::Error), c.logs);
    }
}

TEST_F(RemoteControllerTest, TheLuckyWheelsPiecesComeFromItsPayloadAndAnyBadPieceKeepsTheWholeDefaults) {
    // A complete valid wheel, from which the refused variants below are cut and edited. It uses
    // each category from 0 to 5 and reaches the largest accepted amount and chance, 1000000 and
    // 100; the cases below show that 1000001 and 101 are refused.
    const std::string eight =
        R"([{"category":1,"amount":10,"chance":5},{"category":2,"amount":2,"chance":20},)"
        R"({"category":3,"amount":1,"chance":30},{"category":4,"amount":1,"chance":40},)"
        R"({"category":5,"amount":3,"chance":60},{"category":0,"amount":0,"chance":70},)"
        R"({"category":1,"amount":1000000,"chance":90},{"category":1,"amount":0,"chance":100}])";
    {
        prefs.DeleteAll();
        log->Clear();
        prefs.SetString(RemoteController::PREFS_LUCKY_WHEEL_REMOTE_DATA,
                        R"({"controlResultReward": false, "pieces": )" + eight + "}");
        RemoteController fresh(remote, prefs);
        fresh.ApplyLuckyWheelRemoteData();
        const LuckyWheelRemoteData& d = fresh.pLuckyWheelRemoteData();
        EXPECT_FALSE(d.controlResultReward);
        // This flag is not in the payload and keeps its default, while the one that was sent is
        // taken: a missing member is no error.
        EXPECT_TRUE(d.enabledRewardedVideo);
        EXPECT_EQ(d.pieces[0].rewardCategory, LuckyWheelReward::Coin);
        EXPECT_EQ(d.pieces[0].rewardAmount, 10);
        EXPECT_EQ(d.pieces[4].rewardCategory, LuckyWheelReward::BoosterLightning);
        EXPECT_EQ(d.pieces[4].rewardChance, 60);
        EXPECT_EQ(d.pieces[5].rewardCategory, LuckyWheelReward::None);
        EXPECT_EQ(d.pieces[6].rewardAmount, 1000000);
        EXPECT_FALSE(log->Contains("Lucky wheel settings", LogLevel::Error));
    }
    // Wraps a 1 in 300 lists, one inside another, from the inside out.
    std::string deep = "1";
    for (int i = 0; i < 300; ++i) deep = "[" + deep + "]";
    struct Case {
        const char* name;
        std::string pieces;
    };
    // The edits work on the text. Seven pieces come from cutting at the last ",{" and closing the
    // list again. Nine come from dropping the final bracket and appending a record. For the piece
    // that is no record, the first '}' is at index p, so replacing p characters from index 1
    // removes exactly the first record and leaves a 7.
    for (const Case& c : std::vector<Case>{
             {"seven pieces", eight.substr(0, eight.rfind(",{")) + "]"},
             {"nine pieces", eight.substr(0, eight.size() - 1) + R"(,{"category":1,"amount":1,"chance":1}])"},
             {"a category outside 0 ... 5", std::string(eight).replace(eight.find(R"("category":2)"), 12, R"("category":9)")},
             {"a negative amount", std::string(eight).replace(eight.find(R"("amount":2,)"), 10, R"("amount":-2,)")},
             {"an amount past a million", std::string(eight).replace(eight.find("1000000"), 7, "1000001")},
             {"a chance past 100", std::string(eight).replace(eight.find(R"("chance":100)"), 12, R"("chance":101)")},
             {"a piece that is not a record", std::string(eight).replace(1, eight.find('}'), "7")},
             {"pieces that are not a list", R"({"category":1})"},
             {"a deeply nested value", deep},
         }) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        log->Clear();
        // Both flags are sent as false, the opposite of their defaults. Reading them back as true
        // proves that the whole payload was dropped and not just its pieces.
        prefs.SetString(RemoteController::PREFS_LUCKY_WHEEL_REMOTE_DATA,
                        R"({"enabledRewardedVideo": false, "controlResultReward": false, "pieces": )" + c.pieces + "}");
        RemoteController fresh(remote, prefs);
        fresh.ApplyLuckyWheelRemoteData();
        const LuckyWheelRemoteData& d = fresh.pLuckyWheelRemoteData();
        EXPECT_TRUE(d.enabledRewardedVideo);
        EXPECT_TRUE(d.controlResultReward);
        // Each piece is compared with the default at its position, so a wheel filled halfway
        // before the bad piece was met would be caught.
        for (size_t i = 0; i < d.pieces.size(); ++i) {
            EXPECT_EQ(d.pieces[i].rewardCategory, DEFAULT_LUCKY_WHEEL_PIECES[i].rewardCategory) << i;
            EXPECT_EQ(d.pieces[i].rewardAmount, DEFAULT_LUCKY_WHEEL_PIECES[i].rewardAmount) << i;
            EXPECT_EQ(d.pieces[i].rewardChance, DEFAULT_LUCKY_WHEEL_PIECES[i].rewardChance) << i;
        }
        EXPECT_TRUE(log->Contains("Lucky wheel settings: prefs_lucky_wheel_remote_data", LogLevel::Error));
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
