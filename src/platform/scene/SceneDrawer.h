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

private:
    struct WorldEntry {
        int order;
        size_t index;  // position in the gathered list: scene, then creation order
        const WorldRenderer* renderer;
    };
    std::vector<WorldEntry> _world;
    std::vector<Detail::CanvasBatch> _batches;
    std::vector<const Scene*> _one;
};

}  // namespace Tolva::Platform
