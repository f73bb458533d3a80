#pragma once
// The stage map's generator will own this class; for now it only carries the
// number of stages, which also caps the level progress.

namespace Tolva::Glimmer {

struct StageGenerator {
    // Stages on the map, numbered 1 … MAX_STAGE_COUNT; no level beyond it is ever selected.
    static constexpr int MAX_STAGE_COUNT = 2500;
};

}  // namespace Tolva::Glimmer
