#pragma once
// Canvases: UI laid out in camera space.
//
// A root canvas (one with no canvas above it) covers its camera's view. It is
// laid out in canvas units against a reference resolution of 1080 x 1920,
// matched on height: the canvas is 1920 units high and 1920 x aspect wide, and
// its object sits at the camera centre scaled by 2 x orthographic size / 1920
// world units per canvas unit. So every UI object has a true world position.
//
// Drawing order between canvases is (sorting layer, sorting order); a nested
// canvas draws inline with its parent canvas unless it overrides sorting, in
// which case its own layer and order place it (the game sets "popup order + N").
// A disabled canvas hides itself and everything below it, nested canvases too.
#include <array>
#include <string>
#include <string_view>

#include "platform/tweens/TweenTargets.h"
#include "platform/core/Lifetime.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

class Camera;
class RectTransform;

class Canvas : public Component {
public:
    Canvas() : Component(UiKind::Canvas) {}
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;
    // Sorting layers, bottom to top.
    static constexpr std::array<std::string_view, 2> SORTING_LAYERS = {"Default", "Loading"};

    // nullptr (or a camera whose object was destroyed): the scene's main camera, else a
    // default view at the origin.
    void SetWorldCamera(Camera* camera);
    Camera* GetWorldCamera() const;

    const std::string& GetSortingLayerName() const { return _sortingLayer; }
    void SetSortingLayerName(std::string name);  // an unknown layer is refused with a log line
    int pSortingLayerIndex() const { return _sortingLayerIndex; }
    int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool pOverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool on) { _overrideSorting = on; }

    bool pIsRootCanvas() const;
    // The canvas whose layer and order this one draws with (itself when root or overriding).
    const Canvas& pSortingCanvas() const;
    RectTransform& pRectTransform() const { return *_rect; }
    // The view the canvas was last laid out over.
    const CameraView& pView() const { return _view; }
    float pWorldUnitsPerCanvasUnit() const { return 2.0f * _view.orthographicSize / REFERENCE_HEIGHT; }

    // Lays a root canvas out over its camera again (the scene does it every Update and
    // whenever one of its cameras changes size or aspect).
    void Sync();

private:
    void OnAwake() override;
    void OnEnable() override { Sync(); }
    void OnTransformParentChanged() override { Sync(); }

    RectTransform* _rect = nullptr;
    Camera* _camera = nullptr;
    Lifetime _cameraLife;
    std::string _sortingLayer{SORTING_LAYERS[0]};
    int _sortingLayerIndex = 0;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    CameraView _view;
};

// Fades and switches off the touches of a whole UI subtree. Groups multiply down
// the hierarchy: alpha multiplies, interactable and blocks-raycasts are and-ed.
// A disabled group has no effect.
class CanvasGroup : public Component, public IAlphaTarget {
public:
    CanvasGroup() : Component(UiKind::CanvasGroup) {}
    float GetAlpha() const override { return _alpha; }
    void SetAlpha(float alpha) override { _alpha = Clamp01(alpha); }
    bool pInteractable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool pBlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

// The combined effect of every group on an object and its ancestors.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Apply(const CanvasGroup& group);
};
GroupState GroupStateOf(const class GameObject& object);

}  // namespace Tolva::Platform
