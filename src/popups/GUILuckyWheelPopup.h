#pragma once
// The lucky wheel: a popup with a wheel of eight reward pieces, spun for 50 coins, for a rewarded
// video at most once every 300 s, or for free when the win popup grants a spin
// (GUILuckyWheelPopup_Showing { spinRightAway = true }: it spins at once, with no buttons until the
// spin ends). The wheel turns in the physics step; pins on its rim pass a pointer at the top, whose
// trigger kicks the pointer and plays the stopper tick; the piece that stops under the pointer glows
// and is handed to the reward presentation.
//
// What a spin costs and what it wins are stored together, in one preferences batch, when the spin
// starts (the piece is drawn then): the 50 coins with the piece's reward, or the video's count and
// time with it. A kill during the five seconds of turning therefore leaves either nothing spent or
// the whole reward stored; the presentation at the end only shows what was stored
// (GUIRewarding_Showing::alreadyStored).
//
// Objects (under the base's body): "Wheel" (the turning body: "Piece 1" ... "Piece 8", each with its
// wedge, icon, amount, glow and pin "Pin"), "Stopper" (the trigger, with its "Pointer"), the buttons
// "Spin Coin Button", "Spin Video Button" (its "Watch Group" and "Count Down" inside) and the close
// button.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "contracts/LuckyWheelPieces.h"
#include "contracts/RewardSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/container/Lifecycle.h"
#include "platform/net/Reachability.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/scene/Animator.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "platform/time/WallClock.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "rewards/CoinController.h"
#include "rewards/LuckyWheelRules.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class IBoosterInventoryController;

// The pointer at the top: a trigger that a pin entering kicks ("isPlay" on, the stopper tick) and
// a pin leaving lets go ("isPlay" off).
class GUILuckyWheelStopper final : public Tolva::Platform::Component, public Tolva::Platform::ITriggerListener {
public:
    static constexpr const char* PIN_TAG = "PinPoint";
    GUILuckyWheelStopper(ISoundController& sound, Tolva::Platform::Animator& pointer);
    void OnTriggerEnter2D(Tolva::Platform::Collider2D& other) override;
    void OnTriggerExit2D(Tolva::Platform::Collider2D& other) override;
    // Ticks played since the popup was made (tests).
    int pTicks() const { return _ticks; }
    bool pIsPlaying() const;

private:
    ISoundController& _sound;
    Tolva::Platform::Animator& _pointer;
    int _ticks = 0;
};

// One piece as built: its icon and amount, the glow shown when it is won, and its pin.
struct GUILuckyWheelPiece {
    Tolva::Platform::RectTransform* rect = nullptr;
    Tolva::Platform::Image* icon = nullptr;
    Tolva::Platform::Text* amount = nullptr;
    Tolva::Platform::Image* glow = nullptr;
    Tolva::Platform::RectTransform* pin = nullptr;
    Tolva::Platform::CircleCollider2D* pinCollider = nullptr;
    Tolva::Platform::Vec2 pinDefaultPosition{};
};

class GUILuckyWheelPopup final : public GUIBasePopup,
                                 public IPopupShownBy<GUILuckyWheelPopup_Showing>,
                                 public Tolva::Platform::IFixedTickable {
public:
    using RewardEnum = LuckyWheelReward;
    using PieceFeatures = LuckyWheelPiece;
    enum class Way { Coins, Video, Free };

    static constexpr float DIM_ALPHA = 0.9f;
    static constexpr int SORTING_ORDER = 450;
    static constexpr Tolva::Platform::Vec2 STOPPER_POSITION{0, 290};  // in the wheel's frame
    static constexpr float WHEEL_RADIUS = 340;
    static constexpr float PIN_RADIUS = 312;
    static constexpr const char* RANDOM_STREAM = "lucky_wheel";
    // From the stop to the reward's presentation: the won piece's glow before the screen dims.
    static constexpr double PRESENT_DELAY_SECONDS = 0.8;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::IPreferences& prefs;
        CoinController& coins;
        IBoosterInventoryController& boosters;
        IAdManager& ads;
        const Tolva::Platform::IReachability* reachability;  // null: always online
        const Tolva::Platform::IWallClock& clock;
        const Tolva::Platform::FrameTime& time;
        Tolva::Platform::Random& random;
        bool canUseRewardedVideo = true;
    };
    // The wheel's editor data: its pieces (from the remote settings), the chance control and the
    // sector angles.
    struct Wheel {
        LuckyWheelPieces pieces = DEFAULT_LUCKY_WHEEL_PIECES;
        bool controlResultReward = true;
        LuckyWheelAngles sectorAngles = LuckyWheelRules::DEFAULT_SECTOR_ANGLES;
    };

    GUILuckyWheelPopup(Tolva::Platform::Scene& scene, const PopupServices& popup, const Services& services,
                       const Wheel& wheel);
    ~GUILuckyWheelPopup() override;

    void SpinByWatchingVideo();
    void SpinByPayingCoin();
    void Close();
    void FixedTick() override;

    bool pIsStarted() const { return _isStarted; }
    bool pCanSpinByWatchingVideo() const { return _canSpinByWatchingVideo; }
    bool pSpinRightAfterShown() const { return _spinRightAfterShown; }
    // The show has finished: the pointer and the pins are live.
    bool pStopperReady() const { return _stopperCollider->pEnabled(); }
    float pStartAngle() const { return _startAngle; }
    float pWheelAngle() const;
    // The last spin's draw (valid once a spin started).
    const LuckyWheelSpinPlan& pLastSpin() const { return _plan; }
    int pSpins() const { return _spins; }
    // Spins whose wheel has stopped and whose reward went to the presentation.
    int pAwards() const { return _awards; }
    const Wheel& pWheel() const { return _wheel; }
    const std::vector<GUILuckyWheelPiece>& pPieces() const { return _pieces; }
    GUILuckyWheelStopper& pStopper() const { return *_stopper; }
    Tolva::Platform::Button& pCoinButton() const { return *_coinButton; }
    Tolva::Platform::Button& pVideoButton() const { return *_videoButton; }
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }
    Tolva::Platform::Text& pCountDownText() const { return *_countDownText; }
    Tolva::Platform::Text& pStatusText() const { return *_statusText; }
    Tolva::Platform::GameObject& pWatchGroup() const { return *_watchGroupObject; }
    // The spin's first, committed write happened and the wheel is turning (for the developer option).
    std::function<void(const LuckyWheelSpinPlan&)> onSpinStarted;

private:
    void OnShowing(bool spinRightAway);
    Tolva::Platform::Task<void> ShowTask(uint64_t show);
    Tolva::Platform::Task<void> WatchVideo();
    void SetUpVideoCountdown();
    Tolva::Platform::Task<void> CountDown(uint64_t generation, int64_t elapsed);
    void SetVideoAvailable(bool available);
    void EnablePins(bool on);
    void ShowButtons(bool on);
    void Spin(Way way);
    void EndSpin();
    Tolva::Platform::Task<void> Present(GUIRewarding_Showing award);
    void SetWheelAngle(float degrees);

    Services _s;
    Wheel _wheel;
    Tolva::Platform::RectTransform* _wheelFrame = nullptr;
    Tolva::Platform::RectTransform* _wheelContainer = nullptr;
    std::vector<GUILuckyWheelPiece> _pieces;
    Tolva::Platform::RectTransform* _stopperRect = nullptr;
    Tolva::Platform::BoxCollider2D* _stopperCollider = nullptr;
    GUILuckyWheelStopper* _stopper = nullptr;
    Tolva::Platform::Button* _coinButton = nullptr;
    Tolva::Platform::Button* _videoButton = nullptr;
    Tolva::Platform::Button* _closeButton = nullptr;
    Tolva::Platform::Text* _countDownText = nullptr;
    Tolva::Platform::Text* _statusText = nullptr;
    Tolva::Platform::GameObject* _watchGroupObject = nullptr;
    Tolva::Platform::Tween _glowPulse;
    bool _spinRightAfterShown = false;
    float _startAngle = 0;
    bool _isStarted = false;
    bool _restoreButtons = false;
    bool _canSpinByWatchingVideo = false;
    bool _watching = false;
    float _elapsed = 0;
    LuckyWheelSpinPlan _plan;
    GUIRewarding_Showing _award;
    int _spins = 0;
    int _awards = 0;
    uint64_t _countdownGeneration = 0;
    uint64_t _shows = 0;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

// The video spin's cooldown as the popup and the map icon read it: seconds since the stored time
// (an unreadable time counts as now), or nothing when no video was ever watched.
std::optional<int64_t> LuckyWheelSecondsSinceVideo(const Tolva::Platform::IPreferences& prefs,
                                                   const Tolva::Platform::IWallClock& clock);

}  // namespace Tolva::Glimmer
