#pragma once
// The frame-rate policy over the frame clock's target rate. A lower rate while little moves
// (loading, popups that cover the board) saves battery; the screen's own rate while playing.
// Each change is a short ramp: every frame the target steps from the rate the change began at
// towards the new one, the elapsed seconds being the interpolation fraction.
//
// The popups that cover the board switch the rate themselves through the signals they fire
// (out of moves, buy booster, welcome back, new obstacle, free random booster): battery saving
// while one shows, normal when it hides.
#include <functional>
#include <vector>

#include "platform/app/FrameLoop.h"
#include "platform/container/Lifecycle.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "services/shell/IFrameRateController.h"

namespace Tolva::Glimmer {

class FrameRateController final : public IFrameRateController,
                                  public Tolva::Platform::ITickable,
                                  public Tolva::Platform::IDisposable {
public:
    static constexpr float BATTERY_SAVING_RAMP_SECONDS = 1.0f;
    static constexpr float NORMAL_RAMP_SECONDS = 0.2f;

    // `refreshRate` answers the screen's refresh rate in Hz when a change begins (a window may
    // move to another display). Subscribes to the popups' signals at once.
    FrameRateController(Tolva::Platform::IFrameClock& clock, const Tolva::Platform::FrameTime& time,
                        Tolva::Platform::SignalBus& signalBus, std::function<int()> refreshRate);
    ~FrameRateController() override;
    FrameRateController(const FrameRateController&) = delete;
    FrameRateController& operator=(const FrameRateController&) = delete;

    void SetBatterySavingFPS() override;
    void SetNormalFPS() override;
    void Tick() override;
    void Dispose() override;

    // The rates for a screen of `refreshRate` Hz.
    static int BatterySavingRate(int refreshRate) { return refreshRate > 60 ? 60 : 30; }
    static int NormalRate(int refreshRate) { return refreshRate; }

    int pTargetFrameRate() const { return _targetFrameRate; }
    bool pIsChanging() const { return _needToChangeFPS; }

private:
    void BeginChange(int target, float duration);
    template <class Showing, class Hiding>
    void FollowPopup();

    Tolva::Platform::IFrameClock& _clock;
    const Tolva::Platform::FrameTime& _time;
    Tolva::Platform::SignalBus& _signalBus;
    std::function<int()> _refreshRate;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
    int _targetFrameRate = 0;
    int _lastFrameRate = 0;
    bool _needToChangeFPS = false;
    float _changeTime = 0;
    float _changeDuration = 0;
};

}  // namespace Tolva::Glimmer
