/*
 * Lays the map's trail out of a fixed set of pooled nodes and sections, moving them to the part of
 * the trail around the camera. Init creates the pools, derives the scale and bounds and places the
 * first layout; Show reads the saved levels again and repeats the layout. Tick watches the
 * camera's height and lays out again once it has reached another loop section. The current loop
 * section index joins these steps: the saved level or the camera sets it, and the layout reads it
 * to choose sections, levels and nodes.
 */
#include "contracts/StageGenerator.h"

#include <algorithm>
#include <cmath>

#include "contracts/Constants.h"
#include "ingame/LevelScoreHolder.h"
#include "map/MapView.h"
#include "map/StageNode.h"
#include "map/StagePath.h"
#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

const char* ToText(StageState state) {
    switch (state) {
        case StageState::Played: return "Played";
        case StageState::CurrentPlaying: return "CurrentPlaying";
        case StageState::NotPlayYet: return "NotPlayYet";
    }
    return "?";
}

StageGenerator::StageGenerator(const ILevelScoreHolder& scores, IPreferences& preferences, MapView& view,
                               Factories factories)
    : _scores(scores), _preferences(preferences), _view(view), _factories(std::move(factories)) {}

float StageGenerator::RoundToOneDecimal(float x) {
    // In double, so a tie such as 0.25 lands on .5 exactly; nearbyint rounds ties to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(x) * 10.0) / 10.0);
}

// The order matters: the scale needs a pooled section's bound, the section index needs both node
// counts, the layout needs the scale and the index, and the marker needs the upper screen bound.
void StageGenerator::Init() {
    SetupPools();
    SetupScaleByResolution();
    SetupPreloadStagePathProperties();
    SetupCurrentPathByLastStage();
    UpdatePositionStageNodes();
    SetupScreenBounds();
    SetupComingSoon();
}

void StageGenerator::Show() {
    SetupCurrentPathByLastStage();
    UpdatePositionStageNodes();
}

void StageGenerator::SetupPools() {
    _stageNodePool.clear();
    _stagePathPool.clear();
    for (int i = 0; i < STAGE_NODE_COUNT; ++i) {
        StageNode& node = _factories.stageNode();
        Transform& t = node.transform();
        t.SetParent(&_view.pStageNodeContainer(), false);
        t.SetLocalScale(1);
        t.SetLocalPosition(POOL_POSITION);
        _stageNodePool.push_back(&node);
    }
    _preloadStagePath = &_factories.preloadPath();
    _preloadStagePath->transform().SetParent(&_view.pStageGroupContainer(), false);
    _preloadStagePath->transform().SetLocalScale(1);
    _preloadStagePath->transform().SetLocalPosition({0, 0, 0});
    for (int i = 0; i < LOOP_PATH_COUNT; ++i) {
        StagePath& path = _factories.loopPath();
        path.transform().SetParent(&_view.pStageGroupContainer(), false);
        path.transform().SetLocalScale(1);
        path.transform().SetLocalPosition(POOL_POSITION);
        _stagePathPool.push_back(&path);
    }
    // The first pooled section's node count, like its bound, stands for all loop sections, so they
    // must match for the level arithmetic to hold.
    _loopPathNodeCount = _stagePathPool.front()->pNodeCount();
}

void StageGenerator::SetupScaleByResolution() {
    const Camera& camera = _view.pCamera();
    const float s = camera.GetOrthographicSize(), a = camera.GetAspect();
    // From the limiting aspect up, the width of a 9:16 screen is used, so the map stops growing.
    // Below it, size 5 and aspect 0.5 give a width of 5; a bound 6 wide then gives 0.833, rounded
    // to 0.8.
    const float visibleWidth = a < WIDEST_FITTED_ASPECT ? 2 * s * a : 2 * s * 9.0f / 16.0f;
    const StagePathBound& bound = _stagePathPool.front()->pBound();
    _worldScale = RoundToOneDecimal(visibleWidth / bound.width);
    _view.pRoot().SetLocalScale({_worldScale, _worldScale, 0});
    _loopPathBoundHeight = _worldScale * bound.height;
}

void StageGenerator::SetupPreloadStagePathProperties() { _preloadPathNodeCount = _preloadStagePath->pNodeCount(); }

int StageGenerator::SelectedLevel() const { return _preferences.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1); }

void StageGenerator::SetupCurrentPathByLastStage() {
    const int selected = SelectedLevel();
    // With 10 preload and 20 loop nodes, level 35 gives 25 / 20, cut to section 1. Level 30, the
    // last of section 0, also gives 1, and is still laid out because the layout starts one section
    // lower.
    if (selected > _preloadPathNodeCount)
        _currentLoopStagePathIndex = static_cast<int>(static_cast<float>(selected - _preloadPathNodeCount) /
                                                      static_cast<float>(_loopPathNodeCount));
}

float StageGenerator::GetPreloadPathBoundMaxY() const {
    // The position is the section's centre and the bound is unscaled, so half the scaled height
    // reaches the edge where loop section 0 begins.
    return _preloadStagePath->transform().GetPosition().y + 0.5f * _preloadStagePath->pBound().height * _worldScale;
}

int StageGenerator::StarsOf(int level) const {
    const std::optional<ILevelScoreHolder::Data> score = _scores.GetScoreByLevel(level);
    return score ? score->starAmount : 0;
}

StageState StageGenerator::StateOf(int level, int current, bool inPreload) const {
    if (level == current) {
        // Above the preload section, a current level that already has a score shows as played.
        if (!inPreload && _scores.GetScoreByLevel(level)) return StageState::Played;
        return StageState::CurrentPlaying;
    }
    return level < current ? StageState::Played : StageState::NotPlayYet;
}

void StageGenerator::UpdatePositionStageNodes() {
    ++_layoutCount;
    const int current = _preferences.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1);
    const int c = _currentLoopStagePathIndex;
    const size_t poolSize = _stageNodePool.size();
    size_t i = 0;
    // Preload nodes take the front of the pool, and the loop sections carry on from the same i.
    if (c == 0) {
        for (int j = 0; j < _preloadPathNodeCount && i < poolSize; ++j, ++i) {
            const int level = j + 1;
            StageNode& node = *_stageNodePool[i];
            node.transform().SetPosition(_preloadStagePath->GetWorldNodePositionByIndex(j));
            node.UpdateInfo(level, StateOf(level, current, true), StarsOf(level));
        }
    }
    const float top = GetPreloadPathBoundMaxY();
    const int first = std::max(c - 1, 0);
    for (int k = first; k < first + LOOP_PATH_COUNT; ++k) {
        StagePath& path = *_stagePathPool[static_cast<size_t>(k - first)];
        path.transform().SetPosition({0, top + (static_cast<float>(k) + 0.5f) * _loopPathBoundHeight, 0});
        path.ShowLandscape(k);
        // The number of levels below section k: with 10 preload and 20 loop nodes, section 2 has d
        // = 50 and holds levels 51 to 70.
        const int d = _preloadPathNodeCount + k * _loopPathNodeCount;
        if (d > MAX_STAGE_COUNT) break;
        for (int j = 0; j < _loopPathNodeCount && d + j < MAX_STAGE_COUNT && i < poolSize; ++j, ++i) {
            const int level = d + j + 1;
            StageNode& node = *_stageNodePool[i];
            node.transform().SetPosition(path.GetWorldNodePositionByIndex(j));
            node.UpdateInfo(level, StateOf(level, current, false), StarsOf(level));
        }
    }
    // Nodes left over are parked, or they would still show levels of the previous layout.
    for (; i < poolSize; ++i) _stageNodePool[i]->transform().SetLocalPosition(POOL_POSITION);
}

void StageGenerator::SetupScreenBounds() {
    const float preloadY = _preloadStagePath->transform().GetPosition().y;
    _screenBoundMinY = preloadY - 0.5f * _preloadStagePath->pBound().height * _worldScale - 5;
    _screenBoundMaxY = LoopStageY(MAX_STAGE_COUNT - _preloadPathNodeCount);
}

// Treats levels as evenly spaced, so it works for sections that are not laid out: with L = 20, m =
// 45 lies 2.25 section heights above the preload section.
float StageGenerator::LoopStageY(int m) const {
    const int L = _loopPathNodeCount;
    return GetPreloadPathBoundMaxY() + _loopPathBoundHeight * static_cast<float>(m / L) +
           _loopPathBoundHeight * (static_cast<float>(m % L) / static_cast<float>(L));
}

void StageGenerator::SetupComingSoon() {
    const Camera& camera = _view.pCamera();
    const float s = camera.GetOrthographicSize(), a = camera.GetAspect();
    Transform& marker = _view.pComingSoonTransform();
    // With the camera centred on the upper bound, the marker's centre sits on the screen's top
    // edge.
    marker.SetPosition({0, _screenBoundMaxY + s, 0});
    // Spans the whole screen's width whatever the map's scale.
    const float spriteWidth = _view.pComingSoonWorldWidth();
    const float scale = 2 * s * a / spriteWidth / _worldScale;
    marker.SetLocalScale({scale, scale, 1});
}

float StageGenerator::GetLastStagePosY() const {
    // A zero-based index; a stored level of 0 gives -1, which the path clamps to its first anchor.
    const int j = SelectedLevel() - 1;
    if (j < _preloadPathNodeCount) return _preloadStagePath->GetWorldNodePositionByIndex(j).y;
    return LoopStageY(j - _preloadPathNodeCount);
}

void StageGenerator::Tick() {
    const float y = _view.pCameraTransform().GetPosition().y;
    const float top = GetPreloadPathBoundMaxY();
    const float H = _loopPathBoundHeight;
    // Keeps a margin against flipping between two layouts. With top 0 and H 10, index 2 changes to
    // 3 at y = 30, but 3 returns to 2 only at y = 25.
    if (std::fabs(y - (top + static_cast<float>(_currentLoopStagePathIndex) * H)) < H / 2) return;
    const int next = std::max(static_cast<int>((y - top) / H), 0);
    if (next == _currentLoopStagePathIndex) return;
    _currentLoopStagePathIndex = next;
    UpdatePositionStageNodes();
}

}  // namespace Tolva::Glimmer
