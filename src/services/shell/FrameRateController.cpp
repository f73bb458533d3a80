/*
 * Moves the frame clock's target rate between a battery-saving and a normal value. Either setter,
 * called directly or through a popup's signal, only records the goal and the rate the change
 * starts from; the clock itself changes in the Tick calls that follow. The constructor subscribes
 * to the popups, and Dispose, which the destructor also runs, ends those subscriptions.
 */
#include "services/shell/FrameRateController.h"

#include <algorithm>
#include <utility>

#include "contracts/AdSignals.h"
#include "contracts/PopupSignals.h"
#include "contracts/WatchedPopupSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

FrameRateController::FrameRateController(IFrameClock& clock, const FrameTime& time, SignalBus& signalBus,
                                         std::function<int()> refreshRate)
    : _clock(clock), _time(time), _signalBus(signalBus), _refreshRate(std::move(refreshRate)) {
    FollowPopup<GUIPopupOutOfMoves_Show, GUIPopupOutOfMoves_Hide>();
    FollowPopup<GUIBuyBoosterPopup_Showing, GUIBuyBoosterPopup_Hiding>();
    FollowPopup<GUIWelcomeBack_Showing, GUIWelcomeBack_Hiding>();
    FollowPopup<GUINewObstaclePopup_Showing, GUINewObstaclePopup_Hiding>();
    FollowPopup<GUIFreeRandomBoosterPopup_Showing, GUIFreeRandomBoosterPopup_Hiding>();
}

FrameRateController::~FrameRateController() { Dispose(); }

template <class Showing, class Hiding>
void FrameRateController::FollowPopup() {
    _subscriptions.push_back(_signalBus.Subscribe<Showing>(std::function<void()>([this] { SetBatterySavingFPS(); })));
    _subscriptions.push_back(_signalBus.Subscribe<Hiding>(std::function<void()>([this] { SetNormalFPS(); })));
}

void FrameRateController::Dispose() {
    // The subscribed lambdas hold `this`, so they have to go before the object does. Clearing the
    // list leaves a second Dispose, such as the destructor's, nothing to do.
    for (Subscription& s : _subscriptions) _signalBus.Unsubscribe(s);
    _subscriptions.clear();
}

void FrameRateController::SetBatterySavingFPS() {
    BeginChange(BatterySavingRate(_refreshRate()), BATTERY_SAVING_RAMP_SECONDS);
}

void FrameRateController::SetNormalFPS() { BeginChange(NormalRate(_refreshRate()), NORMAL_RAMP_SECONDS); }

void FrameRateController::BeginChange(int target, float duration) {
    _targetFrameRate = target;
    // Taken from the clock, not from the previous goal, so a change that interrupts a ramp carries
    // on from the rate reached so far.
    _lastFrameRate = _clock.pTargetFrameRate();
    _changeTime = 0;
    _changeDuration = duration;
    _needToChangeFPS = true;
}

void FrameRateController::Tick() {
    if (!_needToChangeFPS) return;
    // The Tick that sets the final rate leaves the flag up; the next one finds the rates equal and
    // ends the change.
    if (_clock.pTargetFrameRate() == _targetFrameRate) {
        _needToChangeFPS = false;
        return;
    }
    _changeTime += static_cast<float>(_time.pUnscaledDeltaTime());
    if (_changeTime < _changeDuration) {
        // The elapsed seconds themselves are the fraction: a 0.2 s ramp reaches a fifth of the
        // way before it ends and then jumps; a 1 s ramp is a straight line.
        const float t = std::clamp(_changeTime, 0.0f, 1.0f);
        // From 60 to 120, 0.1 s into the ramp: 60 + 60 * 0.1 = 66. The cast below drops the
        // fraction.
        const float rate = static_cast<float>(_lastFrameRate) + (static_cast<float>(_targetFrameRate - _lastFrameRate)) * t;
        _clock.SetTargetFrameRate(static_cast<int>(rate));
    } else {
        _clock.SetTargetFrameRate(_targetFrameRate);
    }
}

}  // namespace Tolva::Glimmer
