#include "platform/scene/SceneDrawer.h"

#include <algorithm>

#include "platform/scene/Renderers.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Platform {

void SceneDrawer::Collect(const Scene& scene, const Camera& camera, const ISpriteCatalog& catalog, DrawList& out) {
    _one.assign(1, &scene);
    Collect(_one, camera, catalog, out);
}

void SceneDrawer::Collect(const std::vector<const Scene*>& scenes, const Camera& camera,
                          const ISpriteCatalog& catalog, DrawList& out) {
    out.Clear();
    out.camera = camera.View();

    _world.clear();
    for (const Scene* scene : scenes)
        for (const WorldRenderer* r : scene->pWorldRenderers())
            if (r->pIsActiveAndEnabled()) _world.push_back({r->GetSortingOrder(), _world.size(), r});
    std::sort(_world.begin(), _world.end(), [](const WorldEntry& a, const WorldEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (const WorldEntry& e : _world) e.renderer->AppendDrawItems(catalog, out.items);

    Detail::WalkUi(
        scenes, _batches, [](const Canvas&) {},
        [&](const GameObject& object, const GroupState& group) {
            for (int i = 0; i < object.pComponentCount(); ++i)
                if (auto* g = dynamic_cast<const Graphic*>(&object.GetComponentAt(i)); g && g->pIsActiveAndEnabled())
                    g->AppendDrawItems(catalog, group.alpha, out.items);
        });
}

}  // namespace Tolva::Platform
