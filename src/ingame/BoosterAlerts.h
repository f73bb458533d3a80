#pragma once
// The two short notices of the game scene about boosters and bubbles:
// - RewardedBoosterAlert: a bomb or fireball earned during play (BoosterSignal_RewardedBooster)
//   plays the rewarding sound and, below the level the remote conditions name, pops its sign up
//   (scale to 1.2 over 0.6 s with an overshoot), sets off its sparkle, waits 0.4 s and fades out
//   over 0.5 s.
// - LowBubblesLeftAlert: the five-bubbles-left warning, shown once per level start however often
//   five bubbles are left.
// Both listen from construction until they are destroyed.
#include <string>
#include <string_view>
#include <vector>

#include "contracts/BoosterSignals.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class ISoundController;

class RewardedBoosterAlert {
public:
    static constexpr std::string_view PREFS_REWARDED_BOOSTER_ALERT_CONDITIONS = "prefs_rewarded_booster_alert_conditions";
    static constexpr float SHOW_SCALE = 1.2f;
    static constexpr float SHOW_DURATION = 0.6f;
    static constexpr float HOLD_DURATION = 0.4f;
    static constexpr float FADE_DURATION = 0.5f;

    // Remotely set: from which level on the sign is no longer shown (the sound still plays).
    struct ShowConditions {
        int id = 0;
        int disableFromLevel = 20;
    };

    // A sign: its renderer (the message sprite) with a caption, on its own object.
    struct Sign {
        Tolva::Platform::SpriteRenderer* renderer = nullptr;
        Tolva::Platform::TextRenderer* caption = nullptr;
    };
    struct Parts {
        Sign bomb;
        Sign fireball;
        Tolva::Platform::ParticleEffect* effect = nullptr;
        std::string bombMessageSprite;
        std::string fireballMessageSprite;
    };

    RewardedBoosterAlert(const Parts& parts, Tolva::Platform::SignalBus& signalBus, ISoundController& sound,
                         const Tolva::Platform::IPreferences& prefs, Tolva::Platform::TweenManager& tweens);
    ~RewardedBoosterAlert();
    RewardedBoosterAlert(const RewardedBoosterAlert&) = delete;
    RewardedBoosterAlert& operator=(const RewardedBoosterAlert&) = delete;

    // Empty text: the defaults; unreadable text: the defaults with an error line.
    static ShowConditions ReadShowConditions(std::string_view text);

    const Parts& pParts() const { return _parts; }

private:
    void OnRewardedBooster(BubbleType type);
    static void SetSignAlpha(const Sign& sign, float alpha);

    Parts _parts;
    Tolva::Platform::SignalBus& _signalBus;
    ISoundController& _soundController;
    const Tolva::Platform::IPreferences& _prefs;
    Tolva::Platform::TweenManager& _tweens;
    ShowConditions _showConditions;
    Tolva::Platform::Subscription _subscription;
};

class LowBubblesLeftAlert {
public:
    static constexpr const char* IDLE_STATE = "5_bubbles_left_idle";
    static constexpr const char* SHOW_STATE = "5_bubbles_left_show";

    LowBubblesLeftAlert(Tolva::Platform::Animator& animator, Tolva::Platform::SignalBus& signalBus,
                        ISoundController& sound);
    ~LowBubblesLeftAlert();
    LowBubblesLeftAlert(const LowBubblesLeftAlert&) = delete;
    LowBubblesLeftAlert& operator=(const LowBubblesLeftAlert&) = delete;

    int pShownCount() const { return _shownCount; }

private:
    Tolva::Platform::Animator& _animator;
    int _shownCount = 0;
    Tolva::Platform::SignalBus& _signalBus;
    ISoundController& _soundController;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

// The alerts' objects under `parent` (the middle of the playing area), drawn from `sortingOrder`
// up: the two signs (the booster's icon with a caption), the sparkle, and the warning's text with
// its animator and its two clips.
RewardedBoosterAlert::Parts CreateRewardedBoosterAlertObjects(Tolva::Platform::Scene& scene,
                                                              Tolva::Platform::Transform& parent, int sortingOrder);
Tolva::Platform::Animator& CreateLowBubblesLeftAlertObjects(Tolva::Platform::Scene& scene,
                                                            Tolva::Platform::Transform& parent, int sortingOrder);

}  // namespace Tolva::Glimmer
