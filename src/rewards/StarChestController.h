#pragma once
// The star chest (project-wide): the stars won on the highest unlocked level fly into it (each
// trail's arrival is one StarChest_OnCollectedStars); once it holds the required stars it opens
// for coins and one booster, which a rewarded video may double once before they are collected.
// Locked until the player has unlocked level 4. Stars beyond the requirement are lost.
//
// The settings come from the remote payload stored under PREFS_REMOTE_DATA (ApplyRemoteData):
// empty text gives the defaults quietly; text that does not read, a requirement of 0 or less, no
// booster entries or a negative amount give the defaults and one error line. A booster name other than the four
// grants bombs.
//
// Collect hands the reward to the reward presentation (GUIRewarding_Showing), which credits it,
// and empties the chest, all in one preferences batch: a kill can neither lose the reward nor
// leave a full chest to open again for a second one.
#include <string>
#include <string_view>
#include <vector>

#include "contracts/IStarChestController.h"
#include "level/BubbleEnums.h"
#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class StarChestController final : public IStarChestController,
                                  public Tolva::Platform::IInitializable,
                                  public Tolva::Platform::IDisposable {
public:
    enum class State { Locked = 0, Collecting = 1, Full = 2 };

    // The chest unlocks once the highest unlocked level is above this one.
    static constexpr int ACTIVE_LEVEL = 3;
    static constexpr std::string_view PREFS_REMOTE_DATA = "prefs_star_chest_remote_data";
    static constexpr std::string_view PREFS_COLLECTED_STARS = "prefs_star_chest_collected_stars";
    static constexpr std::string_view PREFS_SHOWN_STAR_CHEST_TUTORIAL = "prefs_shown_star_chest_tutorial";
    static constexpr std::string_view PREFS_DID_OPEN_FIRST_STAR_CHEST = "prefs_did_open_first_star_chest";

    struct RemoteData_BoosterReward {
        std::string booster;  // "bomb", "fire", "lightning" or "rainbow"
        int amount = 0;
    };
    struct RemoteData {
        bool enabledRewardedVideo = true;
        int requiredStarAmount = 20;
        std::vector<RemoteData_BoosterReward> boosterRewards{
            {"rainbow", 1}, {"fire", 1}, {"bomb", 1}, {"lightning", 1}};
        int coinRewardAmount = 10;
    };
    // One pending reward: coins, or a booster and its amount.
    struct RewardDatum {
        int coins = 0;
        BubbleType booster = BubbleType::Bomb;
        int boosterAmount = 0;
    };

    StarChestController(Tolva::Platform::SignalBus& signals, Tolva::Platform::IPreferences& prefs,
                        Tolva::Platform::Random& random);

    // Reads the stored settings and listens for arriving stars.
    void Initialize() override;
    void Dispose() override;

    // Reads the stored remote payload again (the loading scene, once remote values are in).
    void ApplyRemoteData();
    void UpdateInformation();
    void HandleGameWin() override;
    bool IsActive() const override { return _state != State::Locked; }

    State pCurrentState() const { return _state; }
    int GetCollectedStars() const;
    int GetMaxCollectableStars() const { return _remote.requiredStarAmount; }
    bool CanUseRewardedVideo() const { return _remote.enabledRewardedVideo; }
    bool HasShownTutorial() const;
    void ConfirmShownTutorial();
    bool DidOpenFirstStarChest() const;
    const RemoteData& pRemoteData() const { return _remote; }

    // The coins and one booster drawn from the settings' entries.
    void GenerateRewards();
    void DoubleRewards();
    void OpenChest();
    // Hands the pending rewards to the presentation and empties the chest; nothing when none.
    void Collect();
    const std::vector<RewardDatum>& pRewards() const { return _rewards; }

    // "bomb" → Bomb, "fire" → Fireball, "lightning" → Lightning, "rainbow" → Rainbow, else Bomb.
    static BubbleType BoosterNamed(std::string_view name);

private:
    void OnCollectedStars(int amount);

    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::IPreferences& _prefs;
    Tolva::Platform::Random& _random;
    RemoteData _remote;
    State _state = State::Locked;
    std::vector<RewardDatum> _rewards;
    Tolva::Platform::Subscription _stars;
};

}  // namespace Tolva::Glimmer
