/*
 * Turns the --ads text into settings for three simulated networks, then owns those networks and
 * hands out adapters built over their SDK objects. Each network draws through the shared presenter
 * and sends its clicks to one advertiser page, where _atAdvertiser makes leaving and returning
 * alternate. Coming back passes the return to the networks and then restores the focus signal. The
 * owner has to call Tick for time to pass, and after Dispose ticking, leaving and returning do
 * nothing.
 */
#include "services/ads/SimulatedAdNetworks.h"

#include <charconv>
#include <map>
#include <optional>
#include <cmath>
#include <vector>

#include "platform/app/AppSignals.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "services/ads/AdmobAdapter.h"
#include "services/ads/FanAdapter.h"
#include "services/ads/UnityAdsAdapter.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Returns a narrower view of the same characters, so the original text must outlive the result.
// Text made up only of spaces and tabs comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text must be a number: "0.5s" is refused because parsing stops at the s, and empty
// text is an error. The finite check is needed because from_chars also accepts "inf" and "nan".
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Quoted in the unknown-setting message; it is kept by hand, so a key added to Apply has to be
// added here as well.
constexpr const char* KNOWN_KEYS =
    "enabled, init, initfail, fill, latency, showfail, interstitial, video, autoclose, leave, reward, destroy, thread";

// Applies one key to one network's settings; "" when it worked, else what is wrong.
std::string Apply(SimulatedAdNetworkSettings& s, std::string_view key, std::string_view value) {
    // Read before the key is known. For a value such as "worker" it is simply empty, which matters
    // only to the chance and seconds readers.
    const std::optional<double> number = ReadNumber(value);
    // Both ends of the range are allowed, and out is written only after the check, so a refused
    // value leaves the earlier setting in place.
    auto chance = [&](double& out) -> std::string {
        if (!number || *number < 0 || *number > 1) return "expected a chance from 0 to 1";
        out = *number;
        return "";
    };
    auto seconds = [&](double& out) -> std::string {
        if (!number || *number < 0 || *number > 3600) return "expected seconds from 0 to 3600";
        out = *number;
        return "";
    };
    // Compares the text itself, so "1.0" or "true" is refused.
    auto flag = [&](bool& out) -> std::string {
        if (value != "0" && value != "1") return "expected 0 or 1";
        out = value == "1";
        return "";
    };
    if (key == "enabled") return flag(s.enabled);
    if (key == "init") return seconds(s.initSeconds);
    if (key == "initfail") return flag(s.initFails);
    if (key == "fill") return chance(s.fill);
    if (key == "latency") return seconds(s.latency);
    if (key == "showfail") return chance(s.showFail);
    if (key == "interstitial") return seconds(s.interstitialSeconds);
    if (key == "video") return seconds(s.videoSeconds);
    if (key == "autoclose") return seconds(s.autoClose);
    if (key == "leave") return flag(s.leaveOnClick);
    if (key == "reward") return chance(s.rewardConfirm);
    if (key == "destroy") return chance(s.activityDestroyed);
    if (key == "thread") {
        if (value == "main")
            s.thread = SimulatedCallbackThread::Main;
        else if (value == "worker")
            s.thread = SimulatedCallbackThread::Worker;
        else
            return "expected main or worker";
        return "";
    }
    return Format("unknown setting (known: {0})", KNOWN_KEYS);
}

// Leads from a unit id back to its kind of ad. Should two kinds share an id, the later assignment
// wins; without a Unity unit the map is empty.
std::map<std::string, SimulatedAdKind> UnityPlacements(const AdManagerSettings& units) {
    std::map<std::string, SimulatedAdKind> placements;
    if (const AdUnitSetting* unit = units.UnitFor(AdProvider::UnityAds)) {
        placements[unit->BannerId] = SimulatedAdKind::Banner;
        placements[unit->InterstitialId] = SimulatedAdKind::Interstitial;
        placements[unit->RewardedVideoId] = SimulatedAdKind::RewardedVideo;
    }
    return placements;
}

// One generator per network, all from the game's seed.
uint64_t SeedFor(uint64_t seed, uint64_t network) { return seed * 0x9E3779B97F4A7C15ull + network * 0xBF58476D1CE4E5B9ull + 1; }

}  // namespace

SimulatedAdNetworkSettings& SimulatedAdNetworksSettings::For(AdProvider provider) {
    switch (provider) {
        case AdProvider::Admob: return admob;
        case AdProvider::FacebookAudienceNetwork: return fan;
        case AdProvider::UnityAds: return unity;
    }
    return admob;
}

// The cast only reuses the other overload, which picks a member and writes nothing; the result is
// const again for the caller.
const SimulatedAdNetworkSettings& SimulatedAdNetworksSettings::For(AdProvider provider) const {
    return const_cast<SimulatedAdNetworksSettings&>(*this).For(provider);
}

SimulatedAdNetworksSettings SimulatedAdNetworksSettings::Defaults() {
    SimulatedAdNetworksSettings s;
    // By default this network's callbacks arrive off the main thread, while the other two report
    // from Tick. The start times are staggered too: 0.5 s for admob, 0.7 s here and 0.9 s for
    // unity.
    s.fan.thread = SimulatedCallbackThread::Worker;
    s.fan.initSeconds = 0.7;
    s.unity.initSeconds = 0.9;
    return s;
}

// Items apply from left to right on top of the defaults, so a later one wins:
// "fill=0,admob.fill=1" leaves only admob filling, while the reverse order leaves none. Empty text
// gives the plain defaults.
Result<SimulatedAdNetworksSettings> SimulatedAdNetworksSettings::Parse(std::string_view text) {
    SimulatedAdNetworksSettings s = Defaults();
    text = Trim(text);
    if (text.empty()) return s;
    // Accepted only as the entire text; inside a list it has no equals sign and becomes a problem.
    if (text == "off") {
        s.admob.enabled = s.fan.enabled = s.unity.enabled = false;
        return s;
    }
    std::vector<std::string> problems;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Doubled or trailing commas are therefore harmless.
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back(Format("--ads: \"{0}\": expected key=value, or off alone", item));
            continue;
        }
        std::string_view key = Trim(item.substr(0, equals));
        const std::string_view value = Trim(item.substr(equals + 1));
        // A key without a network prefix goes to all three; a prefix narrows the list to one.
        std::vector<SimulatedAdNetworkSettings*> targets = {&s.admob, &s.fan, &s.unity};
        if (const size_t dot = key.find('.'); dot != std::string_view::npos) {
            const std::string_view network = key.substr(0, dot);
            key = key.substr(dot + 1);
            if (network == "admob")
                targets = {&s.admob};
            else if (network == "fan")
                targets = {&s.fan};
            else if (network == "unity")
                targets = {&s.unity};
            else {
                problems.push_back(Format("--ads: \"{0}\": unknown network (known: admob, fan, unity)", item));
                continue;
            }
        }
        for (SimulatedAdNetworkSettings* target : targets) {
            const std::string problem = Apply(*target, key, value);
            if (!problem.empty()) {
                problems.push_back(Format("--ads: \"{0}\": {1}", item, problem));
                // The same key and value would fail alike for the remaining networks, so one
                // message is enough.
                break;
            }
        }
    }
    // Problems are gathered over the whole text and returned together, one per line; a single one
    // discards all the settings, including the items that were fine.
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
        return Error{all};
    }
    return s;
}

// Each network has its own generator seed, and the fan SDK object gets a fourth, so extra draws in
// one do not shift the results of another.
SimulatedAdNetworks::SimulatedAdNetworks(SimulatedAdNetworksSettings settings, const AdManagerSettings& units,
                                         uint64_t seed, const FrameTime& time, const IReachability& reachability,
                                         SignalBus* focusSignals)
    : _admob("Admob", settings.admob, SeedFor(seed, 1), time, reachability),
      _fan("Audience Network", settings.fan, SeedFor(seed, 2), time, reachability),
      _unity("Unity Ads", settings.unity, SeedFor(seed, 3), time, reachability),
      _admobSdk(_admob),
      _fanSdk(_fan, SeedFor(seed, 4)),
      _unitySdk(_unity, UnityPlacements(units)),
      _focusSignals(focusSignals) {
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) network->SetLeaveHandler([this] { LeaveForAdvertiser(); });
}

SimulatedAdNetworks::~SimulatedAdNetworks() { Dispose(); }

SimulatedAdNetwork& SimulatedAdNetworks::pNetwork(AdProvider provider) {
    switch (provider) {
        case AdProvider::Admob: return _admob;
        case AdProvider::FacebookAudienceNetwork: return _fan;
        case AdProvider::UnityAds: return _unity;
    }
    return _admob;
}

// Each call makes a new adapter, owned by the caller, over the same SDK object. A provider outside
// the cases gives null.
std::unique_ptr<IAdController> SimulatedAdNetworks::CreateAdapter(AdProvider provider) {
    switch (provider) {
        case AdProvider::Admob: return std::make_unique<AdmobAdapter>(_admobSdk);
        case AdProvider::FacebookAudienceNetwork: return std::make_unique<FanAdapter>(_fanSdk);
        case AdProvider::UnityAds: return std::make_unique<UnityAdsAdapter>(_unitySdk);
    }
    return nullptr;
}

// Null is allowed and detaches the drawing. An ad already on screen reaches a new presenter at the
// next Tick, but a banner is drawn only at the moment it is shown.
void SimulatedAdNetworks::SetPresenter(ISimulatedAdPresenter* presenter) {
    _presenter = presenter;
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) network->SetScreen(presenter);
}

void SimulatedAdNetworks::LeaveForAdvertiser() {
    // A further click while the player is away is ignored, so the loss of focus is signalled once
    // per visit.
    if (_atAdvertiser || _disposed) return;
    _atAdvertiser = true;
    Log::Info("Simulated ads: the click took the player to the advertiser's page");
    if (_presenter) _presenter->ShowAdvertiserPage(true);
    if (_focusSignals) _focusSignals->Fire(ApplicationFocusChanged{false});
}

void SimulatedAdNetworks::ReturnFromAdvertiser() {
    if (!_atAdvertiser || _disposed) return;
    _atAdvertiser = false;
    Log::Info("Simulated ads: the player came back from the advertiser's page");
    if (_presenter) _presenter->ShowAdvertiserPage(false);
    // All networks are told, because the page does not remember whose click opened it; those
    // without a banner click pending ignore the call. On main-thread networks the returned
    // callback waits for a Tick, so the focus signal below comes first.
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) network->ReturnedFromAdvertiser();
    if (_focusSignals) _focusSignals->Fire(ApplicationFocusChanged{true});
}

void SimulatedAdNetworks::Tick() {
    if (_disposed) return;
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) network->Tick();
}

// May be called early and again by the destructor; the second call does nothing. The presenter is
// dropped without being asked to hide anything.
void SimulatedAdNetworks::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _presenter = nullptr;
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) network->Stop();
}

bool SimulatedAdNetworks::WaitForWorkers(double seconds) {
    bool idle = true;
    // The wait stands on the left of && so that every network gets its turn even after one has
    // failed. Each is given the full number of seconds, not a share of it.
    for (SimulatedAdNetwork* network : {&_admob, &_fan, &_unity}) idle = network->WaitForWorker(seconds) && idle;
    return idle;
}

}  // namespace Tolva::Glimmer
