/*
 * Keeps a star count in preferences, derives a Locked, Collecting or Full state from it and the
 * current level id, and holds one list of pending rewards. An arriving star signal raises the
 * count, then UpdateInformation recomputes the state and announces it. The reward path is
 * GenerateRewards, optionally DoubleRewards, then Collect, which turns the list into one signal
 * and zeroes the count. ApplyRemoteData replaces the settings as a whole and leaves a positive
 * requirement and at least one booster entry, which the clamps and the draw rely on.
 */
#include "rewards/StarChestController.h"

#include <algorithm>

#include "contracts/Constants.h"
#include "contracts/RewardSignals.h"
#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

StarChestController::StarChestController(SignalBus& signals, IPreferences& prefs, Random& random)
    : _signals(signals), _prefs(prefs), _random(random) {}

void StarChestController::Initialize() {
    _stars = _signals.Subscribe<StarChest_OnCollectedStars>(
        [this](const StarChest_OnCollectedStars& stars) { OnCollectedStars(stars.amount); });
    // This also sets the first real state, because it ends in UpdateInformation; until then the
    // chest reports Locked.
    ApplyRemoteData();
}

void StarChestController::Dispose() { _signals.Unsubscribe(_stars); }

void StarChestController::ApplyRemoteData() {
    const std::string text = _prefs.GetString(PREFS_REMOTE_DATA, "");
    RemoteData read = ReadRecordOrDefaults(text, PREFS_REMOTE_DATA, "Star chest remote data", RemoteData{},
                                           [](JsonReader& in, RemoteData& out) {
                                               in.Optional("enabledRewardedVideo", out.enabledRewardedVideo,
                                                           out.enabledRewardedVideo);
                                               in.Optional("requiredStarAmount", out.requiredStarAmount,
                                                           out.requiredStarAmount);
                                               // Collected apart from the default list, which it
                                               // then replaces. A payload that leaves out
                                               // boosterRewards therefore ends with an empty list
                                               // and is turned down below, while an omitted number
                                               // just keeps its default.
                                               std::vector<RemoteData_BoosterReward> boosters;
                                               in.OptionalArray("boosterRewards", [&](JsonReader& item, size_t) {
                                                   RemoteData_BoosterReward b;
                                                   item.Required("booster", b.booster);
                                                   item.Required("amount", b.amount);
                                                   boosters.push_back(b);
                                               });
                                               out.boosterRewards = std::move(boosters);
                                               in.Optional("coinRewardAmount", out.coinRewardAmount,
                                                           out.coinRewardAmount);
                                           });
    // A negative reward would take coins or boosters away from the player.
    const bool negative = read.coinRewardAmount < 0 ||
                          std::any_of(read.boosterRewards.begin(), read.boosterRewards.end(),
                                      [](const RemoteData_BoosterReward& b) { return b.amount < 0; });
    // The first match in this order words the error line. Whichever it is, the settings fall back
    // together: 30 required stars with an amount of -1 ends as the default 20 stars.
    const char* unusable = read.requiredStarAmount <= 0 ? "a required star amount of 0 or less"
                           : read.boosterRewards.empty() ? "no booster rewards"
                           : negative                    ? "a negative reward amount"
                                                         : nullptr;
    if (unusable) {
        Log::ErrorF("Star chest remote data: {0}; using the defaults", unusable);
        read = RemoteData{};
    }
    _remote = std::move(read);
    UpdateInformation();
}

int StarChestController::GetCollectedStars() const {
    // The stored value is only read through the clamp, so 25 stars saved under an older, higher
    // requirement count as 20 once the requirement is 20.
    return std::clamp(_prefs.GetInt(PREFS_COLLECTED_STARS, 0), 0, _remote.requiredStarAmount);
}

void StarChestController::UpdateInformation() {
    const int highest = _prefs.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1);
    if (highest > ACTIVE_LEVEL)
        _state = GetCollectedStars() < _remote.requiredStarAmount ? State::Collecting : State::Full;
    else
        _state = State::Locked;
    // Fired on each call, even when the state came out the same, so listeners also hear of a
    // changed star count.
    _signals.Fire(StarChest_OnStateChanged{});
}

void StarChestController::HandleGameWin() { UpdateInformation(); }

bool StarChestController::HasShownTutorial() const { return _prefs.GetInt(PREFS_SHOWN_STAR_CHEST_TUTORIAL, 0) == 1; }
void StarChestController::ConfirmShownTutorial() { _prefs.SetInt(PREFS_SHOWN_STAR_CHEST_TUTORIAL, 1); }
bool StarChestController::DidOpenFirstStarChest() const {
    return _prefs.GetInt(PREFS_DID_OPEN_FIRST_STAR_CHEST, 0) == 1;
}

void StarChestController::OnCollectedStars(int amount) {
    // Widened, so a huge amount cannot wrap round below the requirement.
    const long long collected = static_cast<long long>(GetCollectedStars()) + amount;
    // With 18 stars, an arrival of 5 and a requirement of 20, the sum 23 is stored as 20.
    _prefs.SetInt(PREFS_COLLECTED_STARS,
                  static_cast<int>(std::clamp<long long>(collected, 0, _remote.requiredStarAmount)));
    UpdateInformation();
}

BubbleType StarChestController::BoosterNamed(std::string_view name) {
    if (name == "fire") return BubbleType::Fireball;
    if (name == "lightning") return BubbleType::Lightning;
    if (name == "rainbow") return BubbleType::Rainbow;
    return BubbleType::Bomb;
}

void StarChestController::GenerateRewards() {
    _rewards.clear();
    const auto& entries = _remote.boosterRewards;
    // Range has to exclude its upper bound here: four entries give Range(0, 4), and index 4 would
    // lie past the end.
    const RemoteData_BoosterReward& entry = entries[static_cast<size_t>(_random.Range(0, static_cast<int>(entries.size())))];
    // The booster amount of 0 is what keeps Collect from granting this entry's default booster.
    _rewards.push_back(RewardDatum{.coins = _remote.coinRewardAmount, .boosterAmount = 0});
    _rewards.push_back(RewardDatum{.coins = 0, .booster = BoosterNamed(entry.booster), .boosterAmount = entry.amount});
}

void StarChestController::DoubleRewards() {
    for (RewardDatum& r : _rewards) {
        r.coins *= 2;
        r.boosterAmount *= 2;
    }
}

// Only records the first opening and refreshes the state. The stars stay until Collect, so a full
// chest is still Full after this.
void StarChestController::OpenChest() {
    _prefs.SetInt(PREFS_DID_OPEN_FIRST_STAR_CHEST, 1);
    UpdateInformation();
}

void StarChestController::Collect() {
    if (_rewards.empty()) return;
    GUIRewarding_Showing reward;
    for (const RewardDatum& r : _rewards) {
        reward.coinAmount += r.coins;
        if (r.boosterAmount > 0) reward.boosterRewards.push_back(RewardEntry{.booster = r.booster, .amount = r.boosterAmount});
    }
    // The amounts are already copied into the signal. Emptying the list before it fires means a
    // handler that calls Collect again finds nothing to hand out.
    _rewards.clear();
    // The presentation credits inside this batch: the reward and the emptied chest are one write.
    _prefs.Batch([&] {
        _signals.Fire(reward);
        _prefs.SetInt(PREFS_COLLECTED_STARS, 0);
    });
    UpdateInformation();
}

}  // namespace Tolva::Glimmer
