/*
 * Runs the wait for a rewarded video as a coroutine that Start launches and Cancel ends through a
 * cancellation source. That source exists just while a wait is pending, which is what pPending
 * reports. The reward handler has a life of its own: it is attached right before the video shows
 * and detaches itself when the result arrives.
 */
#include "popups/RewardedVideoWait.h"

#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UiBuilding.h"
#include "popups/PopupTweens.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

RewardedVideoWait::RewardedVideoWait(Scene& scene, const Services& services, Parts parts, Lifetime objects)
    : _s(services), _parts(std::move(parts)), _objects(std::move(objects)) {
    const Vec2 middle{0.5f, 0.5f};
    _spinner = &CreateUiObject(scene, *_parts.videoButton, "_loadingIconRectTrans", middle, middle, middle,
                               {SPINNER_SIZE, SPINNER_SIZE}, _parts.spinnerPosition);
    _spinner->gameObject().AddComponent<Image>("icon_spinner").SetRaycastTarget(false);
    _spinner->gameObject().SetActive(false);
}

// The handler captures this and must not outlive it; the cancelled coroutine returns without
// touching a member.
RewardedVideoWait::~RewardedVideoWait() {
    DetachHandler();
    if (_cts) _cts->CancelAndDispose();
    if (_objects.pIsAlive()) _s.tweens.KillById(_parts.spinnerTweenId);
}

void RewardedVideoWait::DetachHandler() {
    if (_handler) _s.ads.onWatchVideoReward().Remove(_handler);
    _handler = 0;
}

void RewardedVideoWait::Start(std::function<void(bool)> watched, std::function<void()> unavailable) {
    if (_cts) _cts->CancelAndDispose();
    // The source must exist before Run begins: with a video already loaded, Run can go straight
    // through and clear _cts itself.
    _cts.emplace();
    Run(_cts->Token(), std::move(watched), std::move(unavailable)).Forget();
}

// Touches only a pending wait; the handler of a video already showing stays attached.
void RewardedVideoWait::Cancel() {
    if (!_cts) return;
    _cts->CancelAndDispose();
    _cts.reset();
    SetLoading(false);
}

void RewardedVideoWait::SetLoading(bool loading) {
    if (!_objects.pIsAlive()) return;
    _spinner->gameObject().SetActive(loading);
    _parts.label->gameObject().SetActive(!loading);
    for (Button* button : _parts.buttons) button->SetInteractable(!loading);
    _s.tweens.KillById(_parts.spinnerTweenId);
    if (loading) TurnEndlessly(_s.tweens, _spinner->transform(), SPINNER_TURN_SECONDS, _parts.spinnerTweenId);
}

Task<void> RewardedVideoWait::Run(CancellationToken token, std::function<void(bool)> watched,
                                  std::function<void()> unavailable) {
    // A refused request skips the wait, so the not-available step follows at once without a
    // spinner.
    if (!_s.ads.IsVideoLoaded()) {
        const double noted = _s.time.pRealtimeSinceStartup();
        if (_s.ads.RequestVideoRewarded() != AdsRequestingState::DO_NOT_ALLOW) {
            SetLoading(true);
            auto loadedOrLate = [this, noted] {
                // Noted at 10.0 s, the wait still holds at exactly 14.0 and gives up at the first
                // check after it.
                return _s.ads.IsVideoLoaded() || _s.time.pRealtimeSinceStartup() - noted > WAIT_SECONDS;
            };
            try {
                co_await WaitUntil(std::move(loadedOrLate), token);
            } catch (const OperationCanceledException&) {
                co_return;  // Cancel put the parts back
            }
        }
    }
    // Cleared before either outcome, so a callback sees no pending wait and may call Start again.
    _cts.reset();
    SetLoading(false);
    // Asked again because the wait ends the same way for a loaded video and for a timeout.
    if (!_s.ads.IsVideoLoaded()) {
        if (unavailable) unavailable();
        co_return;
    }
    // A handler left from a video that never reported would otherwise run along with the new one.
    DetachHandler();
    _handler = _s.ads.onWatchVideoReward().Add([this, watched = std::move(watched)](bool succeed) {
        // Detaching may destroy this handler: what it runs is copied out first.
        const std::function<void(bool)> run = watched;
        DetachHandler();
        if (run) run(succeed);
    });
    // Shown last, with the handler already in place to receive the result.
    _s.ads.ShowRewardedVideo();
}

}  // namespace Tolva::Glimmer
