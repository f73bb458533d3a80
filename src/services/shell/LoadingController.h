#pragma once
// The loading scene's one task, started with the scene: wait for the remote configuration and an
// interstitial (or the time limit), apply the stored remote values, schedule the first banner,
// fill the progress bar, maybe show the app-open interstitial, count the app start, then open
// the first real scene.
//
//   1. The window keeps its size: a phone's fixed resolution and full screen are not a desktop's.
//   2. Battery-saving frame rate.
//   3. limit = "prefs_loading_time" (8 s; read within its range, so no stored value holds the
//      start for more than a minute), n = "prefs_opened_game_count".
//   4. The bar fills towards 1 over the limit ("loading_progress").
//   5. Wait until the fetch is in and an interstitial is loaded — or the ad manager says none can
//      be shown this start (no network can start, no internet, the remote switch, the day's click
//      limit) — or the real time since start passes the limit. One line says which ended it.
//   6. The ad manager's remote data, then the lucky wheel's and the complete gift's.
//   7. The first banner: at 50 s after launch on the very first start, else after
//      "prefs_banner_start_game_delay_time" (5 s).
//   8. The bar fills the rest in 0.1 s: once everything is ready, only long enough to be seen
//      running full (three frames at the loading screen's 30 fps).
//   9. The app-open interstitial when allowed ("prefs_can_show_first_open_ads"), not on the very
//      first start, and loaded: the task waits for it to open, at most 8 s.
//  10. "prefs_opened_game_count" = n + 1, and the "open_game" event.
//  11. The scene chosen then (the game scene is covered by the transition screen first).
//
// A recorded or replayed run waits on nothing that arrives on its own clock (the fetch, the ads):
// its loading lasts the same frames in the recording and in the replay.
#include <functional>
#include <optional>
#include <string>

#include "platform/app/SceneManager.h"
#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"
#include "services/shell/IFrameRateController.h"
#include "services/shell/LoadingView.h"

namespace Tolva::Glimmer {

class AdManager;
class RemoteController;

class LoadingController final : public Tolva::Platform::IInitializable {
public:
    static constexpr float FINISH_FILL_SECONDS = 0.1f;
    // How long the app-open interstitial may take to open before the game goes on without it.
    static constexpr double OPEN_APP_AD_WAIT_SECONDS = 8.0;
    static constexpr const char* PROGRESS_TWEEN_ID = "loading_progress";

    struct Services {
        IFrameRateController& frameRate;
        LoadingView& view;
        Tolva::Platform::TweenManager& tweens;
        Tolva::Platform::IPreferences& prefs;
        const Tolva::Platform::FrameTime& time;
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::SceneManager& scenes;
        RemoteController* remote = nullptr;  // nullptr: nothing to fetch
        AdManager* ads = nullptr;                  // nullptr: no ads in this build
        // The build index of the first real scene, asked at the end (it may select a level).
        std::function<int()> chooseScene;
        int gameScene = 2;
        bool waitForNothing = false;  // a recorded or replayed run
        // The project's features that read their remote payload once it is in (may be empty).
        std::function<void()> applyFeatureRemoteData;
    };

    explicit LoadingController(Services services) : _s(std::move(services)) {}

    void Initialize() override { Run().Forget(); }

    bool pIsReady() const;
    bool pFinished() const { return _finished; }
    // Real seconds since start-up when the wait of step 5 ended (negative while it runs).
    double pWaitEndedAt() const { return _waitEndedAt; }

private:
    // Why the wait may end, or nothing while it goes on.
    std::optional<std::string> ReadyBecause() const;
    Tolva::Platform::Task<void> Run();
    Tolva::Platform::Task<void> ShowOpenAppInterstitial();

    Services _s;
    double _waitEndedAt = -1;
    bool _finished = false;
    bool _openingNoted = false;
};

}  // namespace Tolva::Glimmer
