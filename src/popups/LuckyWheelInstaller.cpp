/*
 * Builds the wheel popup from the remote settings with a tool's overrides laid on top, binds the
 * map icon, and drives an automatic spin when one was requested. The factories collect their
 * services from the container when it makes the object, so those bindings must be in place by
 * then. The start-up spin is a small state machine moved on by Tick: stage 0 opens the popup, 1
 * waits until it can spin, 2 waits for the award, and 3 lets the end of the rewarding popup be
 * reported. The stage belongs to one object, while the request's done flag is shared by all that
 * are given the same request.
 */
#include "popups/LuckyWheelInstaller.h"

#include <cstdio>
#include <memory>
#include <string>

#include "contracts/IBoosterInventoryController.h"
#include "platform/log/Log.h"
#include "platform/random/RandomStreams.h"
#include "popups/GUILuckyWheelIcon.h"
#include "rewards/RewardGrant.h"
#include "services/remote/RemoteController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Goes to stdout as well as the log, flushed at once so that a tool reading a pipe sees the line
// when it happens and not when the buffer fills.
void Report(const std::string& line) {
    Log::Info(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Remote settings are applied first and overrides second, so an override wins. Without a remote
// controller the wheel keeps its default pieces and canUseVideo keeps the caller's value, which is
// why the caller sets it beforehand.
GUILuckyWheelPopup::Wheel WheelOf(Container& c, bool& canUseVideo) {
    GUILuckyWheelPopup::Wheel wheel;
    if (const RemoteController* remote = c.TryResolve<RemoteController>()) {
        const LuckyWheelRemoteData& data = remote->pLuckyWheelRemoteData();
        wheel.pieces = data.pieces;
        wheel.controlResultReward = data.controlResultReward;
        canUseVideo = remote->CanLuckyWheelUseRewardedVideo();
    }
    if (const LuckyWheelOverrides* overrides = c.TryResolve<LuckyWheelOverrides>()) {
        // Bound overrides decide the chance control even when they hold no chances: overrides with
        // angles alone switch it off, whatever the remote settings said.
        wheel.controlResultReward = overrides->chances.has_value();
        if (overrides->chances)
            for (size_t i = 0; i < wheel.pieces.size(); ++i) wheel.pieces[i].rewardChance = (*overrides->chances)[i];
        if (overrides->angles) wheel.sectorAngles = *overrides->angles;
    }
    return wheel;
}

}  // namespace

std::optional<GUILuckyWheelPopup::Way> LuckyWheelStartUpSpinRequest::ParseWay(std::string_view text) {
    if (text == "coins") return GUILuckyWheelPopup::Way::Coins;
    if (text == "video") return GUILuckyWheelPopup::Way::Video;
    if (text == "free") return GUILuckyWheelPopup::Way::Free;
    return std::nullopt;
}

void InstallLuckyWheelPopup(Container& c) {
    InstallPopupTheme(c);
    c.Bind<GUILuckyWheelPopup>()
        .FromFactory([](Container& c) {
            bool canUseVideo = true;
            const GUILuckyWheelPopup::Wheel wheel = WheelOf(c, canUseVideo);
            GUILuckyWheelPopup::Services services{
                .signals = c.Resolve<SignalBus>(),
                .prefs = c.Resolve<IPreferences>(),
                .coins = c.Resolve<CoinController>(),
                .boosters = c.Resolve<IBoosterInventoryController>(),
                .ads = c.Resolve<IAdManager>(),
                .reachability = c.TryResolve<IReachability>(),
                .clock = c.Resolve<IWallClock>(),
                .time = c.Resolve<FrameTime>(),
                .random = c.Resolve<RandomStreams>().Of(GUILuckyWheelPopup::RANDOM_STREAM),
                .canUseRewardedVideo = canUseVideo,
            };
            return std::make_unique<GUILuckyWheelPopup>(c.Resolve<Scene>(), PopupServicesFrom(c), services, wheel);
        })
        .As<IPopupShownBy<GUILuckyWheelPopup_Showing>>()
        .WithLifecycle();
    // Checked while installing, so the request has to be bound before this call for the start-up
    // spin to exist.
    if (!c.HasBinding<LuckyWheelStartUpSpinRequest>()) return;
    c.Bind<LuckyWheelStartUpSpin>()
        .FromFactory([](Container& c) {
            return std::make_unique<LuckyWheelStartUpSpin>(c.Resolve<LuckyWheelStartUpSpinRequest>(),
                                                           c.Resolve<GUILuckyWheelPopup>(), c.Resolve<SignalBus>(),
                                                           c.Resolve<CoinController>(),
                                                           c.Resolve<IBoosterInventoryController>());
        })
        .WithLifecycle();
}

void InstallLuckyWheelIcon(Container& c, RectTransform& column, Vec2 position) {
    // The column is captured by reference and the position by value: the column must still exist
    // when the container makes the icon, which may be later than this call.
    c.Bind<GUILuckyWheelIcon>().FromFactory([&column, position](Container& c) {
        return std::make_unique<GUILuckyWheelIcon>(
            c.Resolve<Scene>(), column, position,
            GUILuckyWheelIcon::Services{.signals = c.Resolve<SignalBus>(),
                                        .sound = c.Resolve<ISoundController>(),
                                        .tweens = c.Resolve<TweenManager>(),
                                        .prefs = c.Resolve<IPreferences>(),
                                        .clock = c.Resolve<IWallClock>()});
    });
}

// ---- the developer's start-up spin --------------------------------------------------------------

LuckyWheelStartUpSpin::LuckyWheelStartUpSpin(LuckyWheelStartUpSpinRequest& request, GUILuckyWheelPopup& popup,
                                             SignalBus& signals, CoinController& coins,
                                             IBoosterInventoryController& boosters)
    : _request(request), _popup(popup), _signals(signals), _coins(coins), _boosters(boosters) {
    // This replaces whatever callback the popup held, and it captures this, so Dispose has to
    // empty it again.
    _popup.onSpinStarted = [this](const LuckyWheelSpinPlan&) {
        Report("Lucky wheel spin: started, stored: " + WalletLine(_coins, _boosters));
    };
    _hidden = _signals.Subscribe<GUIRewarding_Hiding>(std::function<void()>([this] {
        if (_stage == 3) Report("Lucky wheel spin: presentation ended");
    }));
}

void LuckyWheelStartUpSpin::Tick() {
    if (_stage == 0) {
        // When an earlier object has already served the request, this one stays at stage 0 and
        // returns here on each tick.
        if (_request.done) return;
        _request.done = true;
        Report("Lucky wheel spin: wallet before: " + WalletLine(_coins, _boosters));
        _stage = 1;
        _signals.Fire(GUILuckyWheelPopup_Showing{_request.way == GUILuckyWheelPopup::Way::Free});
        return;
    }
    if (_stage == 1) {
        // Once the show has finished and the buttons answer (a free spin starts by itself).
        if (_request.way == GUILuckyWheelPopup::Way::Free) {
            // The showing record carried the free flag and the popup starts that spin itself, so
            // the spin count is watched instead of a spin being asked for.
            if (_popup.pSpins() > 0) _stage = 2;
            return;
        }
        if (!_popup.pIsOpen() || !_popup.pStopperReady()) return;
        if (_request.way == GUILuckyWheelPopup::Way::Coins)
            _popup.SpinByPayingCoin();
        else
            _popup.SpinByWatchingVideo();
        _stage = 2;
        return;
    }
    if (_stage == 2 && _popup.pAwards() > 0) {
        Report("Lucky wheel spin: stopped: " + WalletLine(_coins, _boosters));
        _stage = 3;
    }
}

void LuckyWheelStartUpSpin::Dispose() {
    _signals.Unsubscribe(_hidden);
    _popup.onSpinStarted = nullptr;
}

}  // namespace Tolva::Glimmer
