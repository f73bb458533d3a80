#include "map/StageNode.h"

#include <algorithm>
#include <string>

#include "contracts/IHardLevelController.h"
#include "map/MapSettings.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr Color NUMBER_PLAYED{1, 1, 1, 1};
constexpr Color NUMBER_LOCKED{0.92f, 0.94f, 0.98f, 0.9f};
constexpr Color STAR_SHOWN{1, 1, 1, 1};
constexpr Color STAR_HIDDEN{1, 1, 1, 0};
// Longer numbers in smaller type, so every number stays inside its disc. Each is a whole point size
// of the window's font at 96 pixels a unit (a cap height is 0.73 of a point), so on a 960-pixel
// screen the window draws the numbers as rendered, without a scaled copy of each.
constexpr float POINT = 0.73f / 96;
constexpr float NUMBER_SIZE_BY_DIGITS[] = {48 * POINT, 48 * POINT, 48 * POINT, 36 * POINT, 30 * POINT};
}  // namespace

StageNode::StageNode(Parts parts, const MapSettings& settings, const IHardLevelController& hardLevels)
    : SceneEntity(*parts.root), _parts(std::move(parts)), _settings(settings), _hardLevels(hardLevels) {
    _parts.root->AddComponent<StageNodeLink>(*this);
}

void StageNode::UpdateInfo(int stageIndex, StageState state, int playedStarAmount) {
    _stageIndex = stageIndex;
    _stageState = state;
    const bool hard = _hardLevels.IsHardLevel(stageIndex);
    _parts.hardMarker->SetEnabled(hard);
    std::string number = hard ? std::string() : std::to_string(stageIndex);
    _parts.number->SetFontSize(NUMBER_SIZE_BY_DIGITS[std::min<size_t>(number.size(), 4)]);
    _parts.number->SetText(std::move(number));
    _parts.number->SetColor(state == StageState::NotPlayYet ? NUMBER_LOCKED : NUMBER_PLAYED);

    const std::vector<std::string>& played = _settings.playedStageSpriteArray;
    if (state == StageState::NotPlayYet || played.empty())
        _parts.disc->SetSpriteName(_settings.notPlayYetStageSprite);
    else
        _parts.disc->SetSpriteName(played[static_cast<size_t>((stageIndex - 1) % static_cast<int>(played.size()))]);

    for (size_t t = 0; t < _parts.stars.size(); ++t) {
        SpriteRenderer& star = *_parts.stars[t];
        star.SetColor(state == StageState::Played ? STAR_SHOWN : STAR_HIDDEN);
        star.SetSpriteName(static_cast<int>(t) < playedStarAmount ? _settings.stageStarNormal : _settings.stageStarGray);
    }
    if (_parts.currentMarker) _parts.currentMarker->SetActive(state == StageState::CurrentPlaying);

    if (state == StageState::NotPlayYet) Disable();
    else Enable();
}

void StageNode::Enable() {
    if (_parts.collider) _parts.collider->SetEnabled(true);
}

void StageNode::Disable() {
    if (_parts.collider) _parts.collider->SetEnabled(false);
}

}  // namespace Tolva::Glimmer
