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

    // What lies wholly outside the camera's view is never collected (a tall board's hidden rows
    // cost a bounds test each); a margin of a few pixels keeps edge-rounded quads in.
    const ViewBounds view = ViewBounds::Of(out.camera, VIEW_MARGIN * out.camera.orthographicSize);
    _world.clear();
    if (_fullWalk) {
        for (const Scene* scene : scenes)
            for (const WorldRenderer* r : scene->pWorldRenderers())
                if (r->pIsActiveAndEnabled() && r->MayReach(catalog, view))
                    _world.push_back({r->GetSortingOrder(), _world.size(), r});
    } else {
        // Only the renderers the scene's index finds near the view's rows are tested; each keeps
        // its place in the walk above (scene, then registration), so the order is the same.
        for (size_t s = 0; s < scenes.size(); ++s) {
            RendererIndex& index = scenes[s]->pRendererIndex();
            index.Refresh(catalog, scenes[s]->pWorldRenderers());
            _candidates.clear();
            index.Candidates(view.min.y, view.max.y, _candidates);
            for (const WorldRenderer* r : _candidates)
                if (r->pIsActiveAndEnabled() && r->MayReach(catalog, view))
                    _world.push_back({r->GetSortingOrder(), (s << SCENE_SHIFT) | RendererIndex::SequenceOf(*r), r});
        }
    }
    std::sort(_world.begin(), _world.end(), [](const WorldEntry& a, const WorldEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (const WorldEntry& e : _world) {
        const size_t first = out.items.size();
        e.renderer->AppendDrawItems(catalog, out.items);
        // Particles, trails and the like: keep only their items that reach the view (text has no
        // known extent here and always stays).
        auto kept = std::remove_if(out.items.begin() + static_cast<std::ptrdiff_t>(first), out.items.end(),
                                   [&](const DrawItem& item) {
                                       return item.kind != DrawItem::Kind::Text &&
                                              !view.Touches(item.center, item.size, item.rotation);
                                   });
        out.items.erase(kept, out.items.end());
    }

    Detail::WalkUi(
        scenes, _batches, [](const Canvas&) {},
        [&](const GameObject& object, const GroupState& group) {
            for (int i = 0; i < object.pComponentCount(); ++i) {
                const Component& c = object.GetComponentAt(i);
                if (c.pUiKind() == UiKind::Graphic && c.pIsActiveAndEnabled())
                    static_cast<const Graphic&>(c).AppendDrawItems(catalog, group.alpha, out.items);
            }
        });
}

}  // namespace Tolva::Platform
