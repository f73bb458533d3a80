/*
 * Looks up a trail section's anchors and changes its scenery only when its section index changes.
 */
#include "map/StagePath.h"

#include <algorithm>

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

StagePath::StagePath(Parts parts) : SceneEntity(*parts.root), _parts(std::move(parts)) {}

Transform& StagePath::GetNodeByIndex(int index) const {
    const int last = std::max(pNodeCount() - 1, 0);
    // With no anchors the index becomes 0 and at() throws std::out_of_range.
    return *_parts.nodeTransforms.at(static_cast<size_t>(std::clamp(index, 0, last)));
}

void StagePath::ShowLandscape(int sectionIndex) {
    if (sectionIndex == _landscapeSection) return;
    _landscapeSection = sectionIndex;
    if (_parts.landscape) _parts.landscape(sectionIndex);
}

}  // namespace Tolva::Glimmer
