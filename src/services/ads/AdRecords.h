#pragma once
// The ad manager's records: the network units it is built with, and the three remote payloads
// that tune it (network order, the game-over interstitial condition, the invalid-click rule).
#include <string>
#include <string_view>
#include <vector>

#include "services/ads/AdTypes.h"

namespace Tolva::Glimmer {

// One network's app id and ad unit ids.
struct AdUnitSetting {
    AdProvider provider = AdProvider::Admob;
    std::string GameId;
    std::string BannerId;
    std::string InterstitialId;
    std::string RewardedVideoId;
};

// The ad manager's editor data: one unit setting per network.
struct AdManagerSettings {
    std::vector<AdUnitSetting> units;

    // The first unit of that provider, or nullptr.
    const AdUnitSetting* UnitFor(AdProvider provider) const;
    // The units the game ships with: the simulated networks' test ids.
    static AdManagerSettings Defaults();
};

const char* ToText(AdProvider provider);
const char* ToText(InterstitialType type);
const char* ToText(WatchRewardedVideoState state);
const char* ToText(AdsRequestingState state);
// A reason as the log says it ("interstitials are switched off remotely", ...).
const char* ToText(NoInterstitialReason reason);

// The order networks are tried in. Stored as JSON; names map exactly: "admob" → Admob,
// "facebook" → FacebookAudienceNetwork, "unity" → UnityAds, anything else → Admob.
struct AdNetworkPriority {
    static constexpr std::string_view DEFAULT_NETWORK_PRIORITY = R"({"networks":["admob","facebook","unity"]})";

    std::vector<std::string> networks;

    static AdProvider ProviderFor(std::string_view name);
    // Empty or unreadable text: the default order (unreadable with one error line).
    static AdNetworkPriority Read(std::string_view json);
};

// When win, lose and pause-replay interstitials may show. normal_startGameCount is carried for
// the remote payload's sake; nothing reads it.
struct GameOverInterstitialCondition {
    int id = 0;
    int firstOpen_startGameCount = 5;
    int normal_startGameCount = 1;
    int showInterval = 180;  // seconds between two interstitials

    // Empty text: the defaults; unreadable text: the defaults with one error line.
    static GameOverInterstitialCondition Read(std::string_view json);
};

// So many banner clicks within so many seconds trip the invalid-click rule.
struct InvalidClickCheckCondition {
    int click_number = 5;
    int time = 15;  // seconds

    static InvalidClickCheckCondition Read(std::string_view json);
};

}  // namespace Tolva::Glimmer
