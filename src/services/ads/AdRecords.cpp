/*
 * Supplies the values the ad code is set up with: a built-in table of network units, enum values
 * as log text, and records parsed from stored JSON. The JSON readers share one pattern, handing
 * the text, a key for messages and a lambda that fills the fields to a remote-payload helper. The
 * click and game-over records fall back to their own member defaults, while the network order
 * falls back to a second parse of a default JSON text. Nothing here keeps state between calls.
 */
#include "services/ads/AdRecords.h"

#include "platform/log/Log.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

using Tolva::Platform::JsonReader;

// Scans in list order, so with two units for one provider the later one is never returned. The
// pointer aims into `units` and goes stale once that vector is changed or destroyed.
const AdUnitSetting* AdManagerSettings::UnitFor(AdProvider provider) const {
    for (const AdUnitSetting& unit : units)
        if (unit.provider == provider) return &unit;
    return nullptr;
}

AdManagerSettings AdManagerSettings::Defaults() {
    AdManagerSettings s;
    // Each row is filled by position: provider, app id, banner, interstitial, rewarded video. The
    // last four are all strings, so a swapped pair would still compile.
    s.units = {
        {AdProvider::Admob, "glimmer-admob-app", "admob-banner-test", "admob-interstitial-test",
         "admob-rewarded-test"},
        {AdProvider::FacebookAudienceNetwork, "glimmer-fan-app", "fan-banner-test", "fan-interstitial-test",
         "fan-rewarded-test"},
        {AdProvider::UnityAds, "glimmer-unity-game", "Banner_Android", "Interstitial_Android", "Rewarded_Android"},
    };
    return s;
}

const char* ToText(AdProvider provider) {
    switch (provider) {
        case AdProvider::Admob: return "Admob";
        case AdProvider::UnityAds: return "UnityAds";
        case AdProvider::FacebookAudienceNetwork: return "FacebookAudienceNetwork";
    }
    // Reached only by a number cast to the enum that matches no enumerator. With no default case
    // in the switch, compilers can warn when a new enumerator is left out.
    return "AdProvider?";
}

const char* ToText(InterstitialType type) {
    switch (type) {
        case InterstitialType::OpenApp: return "OpenApp";
        case InterstitialType::LostFocus: return "LostFocus";
        case InterstitialType::PauseReplay: return "PauseReplay";
        case InterstitialType::Win: return "Win";
        case InterstitialType::Lose: return "Lose";
    }
    return "InterstitialType?";
}

const char* ToText(WatchRewardedVideoState state) {
    switch (state) {
        case WatchRewardedVideoState::None: return "None";
        case WatchRewardedVideoState::Showing: return "Showing";
        case WatchRewardedVideoState::ShownFailed: return "ShownFailed";
        case WatchRewardedVideoState::Skip: return "Skip";
        case WatchRewardedVideoState::Succeed: return "Succeed";
    }
    return "WatchRewardedVideoState?";
}

const char* ToText(AdsRequestingState state) {
    switch (state) {
        case AdsRequestingState::DO_NOT_ALLOW: return "DO_NOT_ALLOW";
        case AdsRequestingState::ALLOW: return "ALLOW";
        case AdsRequestingState::IS_REQUESTING: return "IS_REQUESTING";
    }
    return "AdsRequestingState?";
}

const char* ToText(NoInterstitialReason reason) {
    switch (reason) {
        case NoInterstitialReason::NoAdNetwork: return "no ad network can start";
        case NoInterstitialReason::NoInternet: return "no internet connection";
        case NoInterstitialReason::SwitchedOffRemotely: return "interstitials are switched off remotely";
        case NoInterstitialReason::ClickLimitReached: return "today's interstitial click limit is reached";
    }
    return "NoInterstitialReason?";
}

// The comparison is exact and case-sensitive, so "Unity" gives Admob, not UnityAds. An order of
// "unity", "other" therefore maps to UnityAds, then Admob.
AdProvider AdNetworkPriority::ProviderFor(std::string_view name) {
    if (name == "facebook") return AdProvider::FacebookAudienceNetwork;
    if (name == "unity") return AdProvider::UnityAds;
    return AdProvider::Admob;  // "admob", and every name the game does not know
}

AdNetworkPriority AdNetworkPriority::Read(std::string_view json) {
    // One lambda serves both parses below, so the stored text and the default text are held to the
    // same shape.
    auto read = [](JsonReader& r, AdNetworkPriority& p) { r.Required("networks", p.networks); };
    std::string_view text = json.empty() ? DEFAULT_NETWORK_PRIORITY : json;
    auto parsed = ParseRemotePayload<AdNetworkPriority>(text, "prefs_saved_network_priority", read);
    if (parsed) return std::move(parsed.Value());
    Tolva::Platform::Log::Error("Ad network priority: " + parsed.ErrorMessage() + "; using the default order");
    // This result is used without a check, so DEFAULT_NETWORK_PRIORITY has to stay readable by the
    // lambda above; change the two together.
    auto fallback = ParseRemotePayload<AdNetworkPriority>(DEFAULT_NETWORK_PRIORITY, "default", read);
    return std::move(fallback.Value());
}

GameOverInterstitialCondition GameOverInterstitialCondition::Read(std::string_view json) {
    return ReadRemotePayloadOrDefaults<GameOverInterstitialCondition>(
        json, "prefs_game_over_interstitial_condition", "Game over interstitial condition",
        [](JsonReader& r, GameOverInterstitialCondition& c) {
            // A fresh record supplies the fallback for each key, which keeps the default numbers
            // in the struct alone. For example {"showInterval":60} gives an interval of 60 and
            // leaves firstOpen_startGameCount at 5.
            const GameOverInterstitialCondition d;
            r.Optional("id", c.id, d.id);
            r.Optional("firstOpen_startGameCount", c.firstOpen_startGameCount, d.firstOpen_startGameCount);
            r.Optional("normal_startGameCount", c.normal_startGameCount, d.normal_startGameCount);
            r.Optional("showInterval", c.showInterval, d.showInterval);
        });
}

InvalidClickCheckCondition InvalidClickCheckCondition::Read(std::string_view json) {
    return ReadRemotePayloadOrDefaults<InvalidClickCheckCondition>(
        json, "prefs_condition_checking_invalid_click", "Invalid banner click condition",
        [](JsonReader& r, InvalidClickCheckCondition& c) {
            // Fields fall back one by one: {"click_number":3} means 3 clicks within the default 15
            // seconds.
            const InvalidClickCheckCondition d;
            r.Optional("click_number", c.click_number, d.click_number);
            r.Optional("time", c.time, d.time);
        });
}

}  // namespace Tolva::Glimmer
