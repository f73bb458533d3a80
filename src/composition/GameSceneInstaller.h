#pragma once
// The game scene: one level at a time, from its loading through its turns to its end (win or
// loss) and on to the next level, a replay or the map. For now this installer binds what the game
// has: the board on its stage, the bubble entities and the effects, the cannon (its view, aim,
// input and inventory), the score and its header, the best scores (unless the project has them),
// the level loader, the temporary end-of-level panels, the declared stand-ins of the services
// still to come, the states and their manager. The level played is the selected one
// (Constants::PREFS_LAST_LEVEL_ID).
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

// The game's scenes by build index.
struct SceneIndices {
    static constexpr int LOADING = 0;
    static constexpr int MAP = 1;
    static constexpr int GAME = 2;
};

// Needs the App's project services (Resources, Random, FrameTime, TweenManager, PointerState,
// SceneManager, IPreferences, SignalBus, UIEventSystem). A service the project scope or the
// scene bound already (a real popup, a level loader) is kept.
void InstallGameScene(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

// Makes `level` the selected level and unlocks it when it is beyond the highest unlocked level,
// so that any level can be tried; the highest unlocked level is never lowered.
void SelectLevelToTry(Tolva::Platform::IPreferences& prefs, int level);

// The scene the game opens first, as the loading scene will choose it. With `level` > 0 (asked
// for on the command line) the game scene on that level, through SelectLevelToTry. Otherwise the
// game scene on level 1 while the highest unlocked level is 1 (level 1 becomes the selected
// level), and the map once a later level is unlocked.
int ChooseStartScene(Tolva::Platform::IPreferences& prefs, int level);

// Scene 1: the stage map, the level popup it opens, the map's form of the settings panel and the
// reward presentation.
void InstallMapScene(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

}  // namespace Tolva::Glimmer
