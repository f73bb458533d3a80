#pragma once
// Reads scenes into a DrawList (the scene is never changed by it).
//
// Order, back to front: every active, enabled world renderer (sprites, world
// text, particles, trails) by sorting order, ties by scene then creation order;
// then every shown canvas by (sorting layer, sorting order), each drawn in
// hierarchy order with colour alpha multiplied by its canvas groups. Sprites the
// catalog does not know still produce an item: the backend draws a placeholder.
// World items wholly outside the camera's view are left out (canvases live in the
// camera's space and are always collected).
//
// The drawer keeps its scratch buffers between frames so collecting does not
// allocate once the lists have grown.
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiTraversal.h"

namespace Tolva::Platform {

class SceneDrawer {
public:
    // How far past the camera's view (a share of its half height) an item still counts as on screen.
    static constexpr float VIEW_MARGIN = 0.01f;

    void Collect(const Scene& scene, const Camera& camera, const ISpriteCatalog& catalog, DrawList& out);
    // The project scene first, then the active one: equal orders draw in that order.
    void Collect(const std::vector<const Scene*>& scenes, const Camera& camera, const ISpriteCatalog& catalog,
                 DrawList& out);
    // True: test every world renderer of every scene instead of asking the scenes' renderer
    // indexes for those near the view (the same list, slower; tests compare the two).
    void SetFullWalk(bool fullWalk) { _fullWalk = fullWalk; }

private:
    // A registration number stays below this many bits; the scene's position goes above.
    static constexpr int SCENE_SHIFT = 48;
    struct WorldEntry {
        int order;
        uint64_t index;  // the walk's order: scene, then registration
        const WorldRenderer* renderer;
    };
    bool _fullWalk = false;
    std::vector<WorldEntry> _world;
    std::vector<const WorldRenderer*> _candidates;
    std::vector<Detail::CanvasBatch> _batches;
    std::vector<const Scene*> _one;
};

}  // namespace Tolva::Platform
