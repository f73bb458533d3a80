/*
 * Places root canvases over their camera's view and works out which canvas decides the sorting and
 * how canvas groups combine. Sync does the layout: a root takes the view of its own camera, the
 * main camera or a default, then derives scale, position and driven size from it, while a nested
 * canvas only copies the view above it. Sync does nothing until OnAwake has found or added the
 * RectTransform.
 */
#include "platform/scene/Canvas.h"

#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

void Canvas::OnAwake() {
    _rect = gameObject().GetComponent<RectTransform>();
    if (!_rect) _rect = &gameObject().AddComponent<RectTransform>();
    Sync();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _camera = camera;
    // The lifetime is kept beside the raw pointer so that GetWorldCamera can tell whether the
    // camera's object still exists before touching it.
    _cameraLife = camera ? camera->gameObject().pLifetime() : Lifetime();
    Sync();
}

Camera* Canvas::GetWorldCamera() const {
    // The order matters: the lifetime is asked before _camera is dereferenced to see whether its
    // object is already marked as destroyed.
    if (!_camera || !_cameraLife.pIsAlive() || _camera->gameObject().pIsDestroyed()) return nullptr;
    return _camera;
}

void Canvas::SetSortingLayerName(std::string name) {
    for (size_t i = 0; i < SORTING_LAYERS.size(); ++i)
        if (SORTING_LAYERS[i] == name) {
            _sortingLayer = std::move(name);
            _sortingLayerIndex = static_cast<int>(i);
            return;
        }
    Log::ErrorF("Canvas '{0}': there is no sorting layer '{1}' (known: Default, Loading); it stays on '{2}'",
                gameObject().pPath(), name, _sortingLayer);
}

bool Canvas::pIsRootCanvas() const {
    GameObject* parent = gameObject().pParent();
    // The search begins at the parent so that this canvas cannot find itself.
    return !parent || parent->GetComponentInParent<Canvas>() == nullptr;
}

const Canvas& Canvas::pSortingCanvas() const {
    const Canvas* c = this;
    // Climbs canvas by canvas and stops at the first one that overrides sorting, or at the root.
    while (!c->_overrideSorting) {
        GameObject* parent = c->gameObject().pParent();
        const Canvas* above = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
        if (!above) break;
        c = above;
    }
    return *c;
}

void Canvas::Sync() {
    if (!_rect) return;  // not awake yet
    if (!pIsRootCanvas()) {
        _rect->SetDriven(std::nullopt);
        // The copy is only as recent as the last Sync of the canvas above.
        if (const Canvas* root = gameObject().pParent()->GetComponentInParent<Canvas>()) _view = root->_view;
        return;
    }
    Camera* camera = GetWorldCamera();
    if (!camera) camera = gameObject().pScene().MainCamera();
    _view = camera ? camera->View() : CameraView{};

    // Must come after _view is set, because the scale is computed from it.
    float unitsPerCanvasUnit = pWorldUnitsPerCanvasUnit();
    Transform& t = transform();
    Vec3 parentScale = t.pParent() ? t.pParent()->pLossyScale() : Vec3::One();
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    // The parent's scale is divided out to reach the wanted world scale. For size 5 that is 10 /
    // 1920, about 0.0052; under a parent scaled by 2 the local scale becomes 0.0026. A parent
    // scale of 0 leaves the value undivided.
    t.SetLocalScale(Vec3{divide(unitsPerCanvasUnit, parentScale.x), divide(unitsPerCanvasUnit, parentScale.y),
                         divide(1.0f, parentScale.z)});
    t.SetRotationZ(0);
    t.SetPosition(Vec3{_view.center.x, _view.center.y, 0});
    _rect->SetDriven(Vec2{REFERENCE_HEIGHT * _view.aspect, REFERENCE_HEIGHT});
}

void GroupState::Apply(const CanvasGroup& group) {
    alpha *= group.GetAlpha();
    interactable = interactable && group.pInteractable();
    blocksRaycasts = blocksRaycasts && group.pBlocksRaycasts();
}

GroupState GroupStateOf(const GameObject& object) {
    GroupState state;
    // Walks from the object up to the top, so nested groups at alpha 0.5 and 0.5 give 0.25.
    for (const GameObject* o = &object; o; o = o->pParent())
        for (int i = 0; i < o->pComponentCount(); ++i)
            if (auto* g = dynamic_cast<const CanvasGroup*>(&o->GetComponentAt(i)))
                if (g->pIsActiveAndEnabled()) state.Apply(*g);
    return state;
}

}  // namespace Tolva::Platform
