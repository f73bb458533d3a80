/*
 * Empties the level behind the transition screen and loads the map scene a few frames later, so
 * the screen is asked for before the load begins.
 */
#include "play/states/GameStateBackToMap.h"

#include "contracts/HeaderSignals.h"
#include "contracts/TransitionSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

Task<void> GameStateBackToMap::Run() {
    _signals.Fire(TutorialOnGameEnded{});
    if (!_ads.IsBannerLoaded()) _ads.RequestBanner();
    _clearing.Clear();
    _signals.Fire(GUITransition_Showing{.message = TRANSITION_MESSAGE, .duration = 0});
    co_await DelayFrames(FRAMES_BEFORE_MAP);
    _scenes.LoadScene(_mapScene);
}

}  // namespace Tolva::Glimmer
