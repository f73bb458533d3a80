#pragma once
// One section of the map's trail, built from its template (MapTemplates): an ordered list of node
// anchors, lowest level first, and the bound rectangle whose width and height are the section's
// footprint before the map's world scale. The preload section (the bottom of the trail) and the
// loop section (repeated above it) are the same class made by different factories.
#include <vector>

#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"
#include "platform/math/Vector.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

// The section's footprint in its local units; only the width and height are read.
struct StagePathBound {
    float x = 0, y = 0, width = 0, height = 0;
};

class StagePath : public SceneEntity {
public:
    // What the template built: the section's root, its anchors and its bound. `landscape` is called
    // with the loop section's index each time the section is moved to one (its scenery changes
    // every few sections); it may be empty.
    struct Parts {
        Tolva::Platform::GameObject* root = nullptr;
        std::vector<Tolva::Platform::Transform*> nodeTransforms;
        StagePathBound bound;
        std::function<void(int)> landscape;
    };

    explicit StagePath(Parts parts);

    int pNodeCount() const { return static_cast<int>(_parts.nodeTransforms.size()); }
    const StagePathBound& pBound() const { return _parts.bound; }
    Tolva::Platform::Transform& transform() const { return _root->transform(); }
    // The anchor at the index, clamped to 0 … count - 1.
    Tolva::Platform::Transform& GetNodeByIndex(int index) const;
    Tolva::Platform::Vec3 GetWorldNodePositionByIndex(int index) const { return GetNodeByIndex(index).GetPosition(); }
    Tolva::Platform::Vec3 GetLocalNodePositionByIndex(int index) const {
        return GetNodeByIndex(index).GetLocalPosition();
    }
    // Dresses the section as loop section `sectionIndex` (nothing for a section without scenery).
    void ShowLandscape(int sectionIndex);
    int pLandscapeSection() const { return _landscapeSection; }

    void OnSpawned(Tolva::Platform::MemoryPool<StagePath>& pool) { _pool = &pool; }
    void OnDespawned() { _pool = nullptr; }
    Tolva::Platform::MemoryPool<StagePath>* pPool() const { return _pool; }

private:
    Parts _parts;
    Tolva::Platform::MemoryPool<StagePath>* _pool = nullptr;
    int _landscapeSection = -1;
};

class PreloadStagePath final : public StagePath {
public:
    using StagePath::StagePath;
};
class LoopStagePath final : public StagePath {
public:
    using StagePath::StagePath;
};

}  // namespace Tolva::Glimmer
