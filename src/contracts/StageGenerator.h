#pragma once
// The stage map's trail: one preload section at the bottom (levels 1 … P on its own anchors), then
// one loop section repeated up to the last stage (L anchors each). The map holds one preload
// section, LOOP_PATH_COUNT loop section objects and STAGE_NODE_COUNT stage nodes, and moves them to
// the part of the trail around the camera as it scrolls.
//
// The class is declared here because the number of stages also caps the level progress below the
// map (play/); it is built and driven by the map scene (map/StageGenerator.cpp, map/MapInstaller).
#include <functional>
#include <vector>

#include "platform/math/Vector.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class ILevelScoreHolder;
class IHardLevelController;
class MapView;
class StageNode;
class StagePath;

enum class StageState : int { Played = 0, CurrentPlaying = 1, NotPlayYet = 2 };
const char* ToText(StageState state);

class StageGenerator {
public:
    // Stages on the map, numbered 1 … MAX_STAGE_COUNT; no level beyond it is ever selected.
    static constexpr int MAX_STAGE_COUNT = 2500;
    // Where a node or loop section that is not in use waits, far off screen (local position).
    static constexpr Tolva::Platform::Vec3 POOL_POSITION{1000, 1000, 0};
    static constexpr int STAGE_NODE_COUNT = 81;
    static constexpr int LOOP_PATH_COUNT = 3;
    // Screens wider than 10:16 are fitted as if they were 9:16.
    static constexpr float WIDEST_FITTED_ASPECT = 0.625f;

    struct Factories {
        std::function<StagePath&()> preloadPath;
        std::function<StagePath&()> loopPath;
        std::function<StageNode&()> stageNode;
    };

    StageGenerator(const ILevelScoreHolder& scores, Tolva::Platform::IPreferences& preferences, MapView& view,
                   Factories factories);
    StageGenerator(const StageGenerator&) = delete;
    StageGenerator& operator=(const StageGenerator&) = delete;

    // Once at scene start, before the camera is set up: the pools, the scale, the layout around
    // the selected level, the camera's limits and the coming-soon marker.
    void Init();
    // Lays the trail out again around the selected level.
    void Show();
    // Per frame, after the camera moved: a relayout once the camera has left the current loop
    // section by more than half a section (the dead band) into another one.
    void Tick();

    float pScreenBoundMinY() const { return _screenBoundMinY; }
    float pScreenBoundMaxY() const { return _screenBoundMaxY; }
    // The world y of the selected level's stage: the preload anchor's, or above the preload an
    // estimate that spreads a loop section's stages evenly over its height.
    float GetLastStagePosY() const;

    float pWorldScale() const { return _worldScale; }
    int pPreloadPathNodeCount() const { return _preloadPathNodeCount; }
    int pLoopPathNodeCount() const { return _loopPathNodeCount; }
    float pLoopPathBoundHeight() const { return _loopPathBoundHeight; }
    int pCurrentLoopStagePathIndex() const { return _currentLoopStagePathIndex; }
    // Y_top: the world y of the preload section's top edge, where loop section 0 begins.
    float GetPreloadPathBoundMaxY() const;
    const std::vector<StageNode*>& pStageNodePool() const { return _stageNodePool; }
    const std::vector<StagePath*>& pStagePathPool() const { return _stagePathPool; }
    StagePath* pPreloadStagePath() const { return _preloadStagePath; }
    // How many layouts have run since Init (each one a pass over the pool).
    int pLayoutCount() const { return _layoutCount; }

    // x rounded to one decimal place, ties to even (0.25 -> 0.2, 0.35 -> 0.4).
    static float RoundToOneDecimal(float x);

private:
    void SetupPools();
    void SetupScaleByResolution();
    void SetupPreloadStagePathProperties();
    void SetupCurrentPathByLastStage();
    void UpdatePositionStageNodes();
    void SetupScreenBounds();
    void SetupComingSoon();
    int SelectedLevel() const;
    // The estimate of a loop stage's height: m stages after the preload section.
    float LoopStageY(int m) const;
    StageState StateOf(int level, int current, bool inPreload) const;
    int StarsOf(int level) const;

    const ILevelScoreHolder& _scores;
    Tolva::Platform::IPreferences& _preferences;
    MapView& _view;
    Factories _factories;

    float _worldScale = 1;
    int _preloadPathNodeCount = 0;
    int _loopPathNodeCount = 0;
    float _loopPathBoundHeight = 0;
    int _currentLoopStagePathIndex = 0;
    std::vector<StageNode*> _stageNodePool;
    std::vector<StagePath*> _stagePathPool;
    StagePath* _preloadStagePath = nullptr;
    float _screenBoundMinY = 0, _screenBoundMaxY = 0;
    int _layoutCount = 0;
};

}  // namespace Tolva::Glimmer
