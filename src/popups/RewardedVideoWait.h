#pragma once
// The wait behind a popup's watch-video button, the same on every popup that offers a video:
//
//   a video loaded: it shows at once;
//   else a request; unless the ad manager refuses it, the spinner turns (-360 degrees every 4 s,
//   under the popup's tween id) in place of the button's text and the popup's buttons take no
//   taps while it waits, once a frame, for a video to load or for more than 4 s of real time;
//   then a loaded video shows, with the popup's handler attached to onWatchVideoReward for that
//   one video; with none, the popup's not-available step runs.
//
// A new Start drops the pending wait; Cancel drops it with nothing shown (a slot press, a hide).
// The spinner, the text and the buttons are back as they were whenever the wait ends.
#include <functional>
#include <optional>
#include <vector>

#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class RewardedVideoWait {
public:
    static constexpr double WAIT_SECONDS = 4;
    static constexpr float SPINNER_TURN_SECONDS = 4;

    static constexpr float SPINNER_SIZE = 100;

    struct Parts {
        Tolva::Platform::Transform* videoButton = nullptr;  // the spinner is made on it, hidden
        Tolva::Platform::Vec2 spinnerPosition{};            // from the button's centre
        Tolva::Platform::Text* label = nullptr;
        std::vector<Tolva::Platform::Button*> buttons;  // no taps while a video loads
        const char* spinnerTweenId = "";
    };
    struct Services {
        IAdManager& ads;
        const Tolva::Platform::FrameTime& time;
        Tolva::Platform::TweenManager& tweens;
    };

    // `objects`: the popup's objects (the parts are left alone once they have ended).
    RewardedVideoWait(Tolva::Platform::Scene& scene, const Services& services, Parts parts,
                      Tolva::Platform::Lifetime objects);
    ~RewardedVideoWait();
    RewardedVideoWait(const RewardedVideoWait&) = delete;
    RewardedVideoWait& operator=(const RewardedVideoWait&) = delete;

    // `watched(succeed)` runs once, when the video shown ends; `unavailable` when none could be had.
    void Start(std::function<void(bool)> watched, std::function<void()> unavailable);
    void Cancel();
    bool pPending() const { return _cts.has_value(); }
    Tolva::Platform::RectTransform& pSpinner() const { return *_spinner; }
    // The spinner in place of the text, the buttons off (or back).
    void SetLoading(bool loading);

private:
    Tolva::Platform::Task<void> Run(Tolva::Platform::CancellationToken token, std::function<void(bool)> watched,
                                    std::function<void()> unavailable);
    void DetachHandler();

    Services _s;
    Parts _parts;
    Tolva::Platform::RectTransform* _spinner = nullptr;
    Tolva::Platform::Lifetime _objects;
    std::optional<Tolva::Platform::CancellationTokenSource> _cts;
    AdCallback<bool>::HandlerId _handler = 0;
};

}  // namespace Tolva::Glimmer
