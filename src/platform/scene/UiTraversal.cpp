/*
 * Gathers the shown canvases that sort for themselves and puts them in the order WalkUi visits
 * them.
 */
#include "platform/scene/UiTraversal.h"

namespace Tolva::Platform::Detail {

bool IsCanvasShown(const Canvas& canvas) {
    if (!canvas.pIsActiveAndEnabled()) return false;
    for (const GameObject* o = canvas.gameObject().pParent(); o; o = o->pParent())
        if (const Canvas* above = o->GetComponent<Canvas>(); above && !above->pEnabled()) return false;
    return true;
}

void CollectCanvasBatches(const std::vector<const Scene*>& scenes, std::vector<CanvasBatch>& out) {
    out.clear();
    for (size_t s = 0; s < scenes.size(); ++s)
        for (const Canvas* c : scenes[s]->pCanvases()) {
            // A canvas sorted by another one gets no batch here; WalkCanvasObjects reaches its
            // objects from the outer canvas.
            if (&c->pSortingCanvas() != c || !IsCanvasShown(*c)) continue;
            out.push_back({c->pSortingLayerIndex(), c->GetSortingOrder(), s, c->pId(), c});
        }
    std::sort(out.begin(), out.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        // Scene position and then id break ties between canvases of equal layer and order.
        return std::tie(a.layer, a.order, a.scene, a.id) < std::tie(b.layer, b.order, b.scene, b.id);
    });
}

}  // namespace Tolva::Platform::Detail
