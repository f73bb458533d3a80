#pragma once
// The map's templates: what a stage node and the two trail sections are made of, and where the
// trail runs. Both sections share one footprint and one winding centre line, which starts and ends
// in the middle of the section, so any section joins the next without a seam; the stages stand at
// equal distances along it, stepping stones between them.
//
// The preload section carries the start of the trail (a village below level 1, on ground that
// reaches down past the section, where the camera may look); each loop section is dressed as one
// of the landscapes, which change every SECTIONS_PER_LANDSCAPE sections, with a hedge along its
// top where the next landscape differs.
#include <string>
#include <vector>

#include "map/StageNode.h"
#include "map/StagePath.h"
#include "platform/math/Vector.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

class IHardLevelController;
struct MapSettings;

namespace MapTrail {

// The footprint of both sections, in their local units.
inline constexpr float BOUND_WIDTH = 5.6f;
inline constexpr float BOUND_HEIGHT = 13.0f;
// P and L (P + 3 L <= 81 stage nodes).
inline constexpr int PRELOAD_NODE_COUNT = 16;
inline constexpr int LOOP_NODE_COUNT = 16;
// The centre line swings this far either side of the middle, twice a section.
inline constexpr float AMPLITUDE = 1.7f;
inline constexpr int WAVES_PER_SECTION = 2;
// Stepping stones between two stages.
inline constexpr int STONES_BETWEEN = 3;
inline constexpr int SECTIONS_PER_LANDSCAPE = 3;
inline constexpr int LANDSCAPE_COUNT = 4;
// How far below the preload section the ground reaches (the camera sees 5 world units below it).
inline constexpr float START_GROUND_BELOW = 6.0f;

// The centre line at height v (0 the section's bottom edge, 1 its top), in local units.
Tolva::Platform::Vec2 CentreLine(float v);
// `count` points at equal distances along the centre line: point i at (i + offset) / count of
// its length.
std::vector<Tolva::Platform::Vec2> AlongCentreLine(int count, float offset);
// The landscape of loop section k: 0 meadow, 1 autumn wood, 2 snow, 3 desert.
int LandscapeOf(int sectionIndex);

}  // namespace MapTrail

// Sizes of a node, in local units (a world unit at world scale 1).
namespace MapNodeLook {
inline constexpr float DISC_SIZE = 0.78f;
inline constexpr float COLLIDER_RADIUS = 0.42f;
inline constexpr float NUMBER_SIZE = 0.34f;
inline constexpr float STAR_SIZE = 0.27f;
inline constexpr int STAR_COUNT = 3;
// Sorting orders: ground under scenery under the trail under the nodes.
inline constexpr int GROUND_ORDER = -100;
inline constexpr int SCENERY_ORDER = -60;
inline constexpr int STONE_ORDER = -50;
inline constexpr int NODE_ORDER = 10;
}  // namespace MapNodeLook

// A stage node under `parent`, from the node template.
StageNode::Parts BuildStageNode(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, int layer);
// The preload section and a loop section under `parent`, from their templates. Each pooled loop
// section has its own `variant` of the scenery's scatter.
StagePath::Parts BuildPreloadPath(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent);
StagePath::Parts BuildLoopPath(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, int variant);

}  // namespace Tolva::Glimmer
