#pragma once
// Walks the UI of several scenes in drawing order: canvases sorted by (sorting
// layer, sorting order, scene, creation), each canvas's objects in hierarchy
// order with the canvas-group state in force at each object. Shared by the
// drawing and the UI event system so that what is hit is what is seen on top.
#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform::Detail {

struct CanvasBatch {
    int layer = 0;
    int order = 0;
    size_t scene = 0;
    uint64_t id = 0;
    const Canvas* canvas = nullptr;
};

// A canvas draws when it and every canvas above it are enabled (and its object is active).
bool IsCanvasShown(const Canvas& canvas);

void CollectCanvasBatches(const std::vector<const Scene*>& scenes, std::vector<CanvasBatch>& out);

template <class OnObject>
void WalkCanvasObjects(const GameObject& object, const Canvas& batch, GroupState group, OnObject& onObject) {
    if (!object.pActiveInHierarchy() || object.pIsDestroyed()) return;
    for (int i = 0; i < object.pComponentCount(); ++i) {
        const Component& c = object.GetComponentAt(i);
        if (c.pUiKind() == UiKind::Canvas) {
            const auto& canvas = static_cast<const Canvas&>(c);
            // A nested canvas that sorts on its own is its own batch; a disabled one hides its subtree.
            if (&canvas != &batch && (canvas.pOverrideSorting() || !canvas.pEnabled())) return;
        } else if (c.pUiKind() == UiKind::CanvasGroup && c.pIsActiveAndEnabled()) {
            group.Apply(static_cast<const CanvasGroup&>(c));
        }
    }
    onObject(object, group);
    for (int i = 0; i < object.pChildCount(); ++i) WalkCanvasObjects(*object.GetChild(i), batch, group, onObject);
}

// onBatch(const Canvas&) at the start of each canvas, onObject(const GameObject&, const GroupState&) per object.
template <class OnBatch, class OnObject>
void WalkUi(const std::vector<const Scene*>& scenes, std::vector<CanvasBatch>& scratch, OnBatch&& onBatch,
            OnObject&& onObject) {
    CollectCanvasBatches(scenes, scratch);
    for (const CanvasBatch& b : scratch) {
        const GameObject& root = b.canvas->gameObject();
        GroupState group = root.pParent() ? GroupStateOf(*root.pParent()) : GroupState{};
        onBatch(*b.canvas);
        WalkCanvasObjects(root, *b.canvas, group, onObject);
    }
}

}  // namespace Tolva::Platform::Detail
