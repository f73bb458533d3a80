/*
 * Builds a hidden canvas over the game with two separate parts, a dimmed screen with a hole in it
 * and an arrow bobbing above a target. The constructor makes the objects once; later calls only
 * switch, size and move them. Both parts sit under the canvas, so neither is seen while it is off.
 * Each change to the hole ends in PlaceDimming, which cuts the dark panes anew. The scene objects
 * can go before the view does, so the public methods that change them check the shared lifetime
 * first.
 */
#include "play/tutorial/TutorialView.h"

#include <algorithm>

#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 POINTER_SIZE{96, 120};

}  // namespace

TutorialView::TutorialView(Scene& scene, Transform& parent, TweenManager& tweens) : _tweens(tweens) {
    RectTransform& root = CreateUiObject(scene, parent, "TutorialView", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Canvas& canvas = root.gameObject().AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SORTING_ORDER);
    _canvas = &root.gameObject();
    _objects = _canvas->pLifetime();

    RectTransform& mask = CreateUiObject(scene, root.transform(), "_maskContainer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    _maskContainer = &mask.gameObject();
    _maskContainerButton = &mask.gameObject().AddComponent<Button>();

    _maskArea = &CreateUiObject(scene, mask.transform(), "_maskAreaButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {120, 120}, {});
    Image& rim = _maskArea->gameObject().AddComponent<Image>("tut_hole");
    rim.SetColor({1, 1, 1, 0.9f});
    _maskAreaButton = &_maskArea->gameObject().AddComponent<Button>();
    // The dimmed screen is four panes round the hole, cut to the screen; they take no touch
    // themselves, so a tap on them is the overlay's.
    static constexpr const char* PANES[4] = {"Dim Top", "Dim Bottom", "Dim Left", "Dim Right"};
    for (int i = 0; i < 4; ++i) {
        // Centre anchors and a lower left pivot let PlaceDimming use a pane's corner directly as
        // its anchored position.
        _dims[i] = &CreateUiObject(scene, mask.transform(), PANES[i], {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}, {});
        Image& dim = _dims[i]->gameObject().AddComponent<Image>("white");
        dim.SetColor({0, 0, 0, DIM_ALPHA});
        dim.SetRaycastTarget(false);
    }
    // The hole's rim and button over the panes.
    _maskArea->transform().SetAsLastSibling();
    PlaceDimming();

    _narrow = &CreateUiObject(scene, root.transform(), "_narrowRectTransform", {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0.5f, 0.5f}, {1, 1}, {});
    // The arrow is a child of _narrow: the bob moves it in local space while
    // SetPointerWorldPosition moves the parent, so neither overwrites the other.
    RectTransform& arrow = CreateUiObject(scene, _narrow->transform(), "Pointer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0},
                                          POINTER_SIZE, {0, POINTER_HEIGHT * 0.5f});
    arrow.gameObject().AddComponent<Image>("tut_pointer").SetRaycastTarget(false);
    _narrowImage = &arrow.transform();

    _maskContainer->SetActive(false);
    _narrow->gameObject().SetActive(false);
    _canvas->SetActive(false);
}

TutorialView::~TutorialView() {
    if (_objects.pIsAlive()) _bob.Kill();
}

void TutorialView::ShowCanvas(bool on) {
    if (_objects.pIsAlive()) _canvas->SetActive(on);
}

void TutorialView::ShowOverlay(bool on) {
    if (_objects.pIsAlive()) _maskContainer->SetActive(on);
}

void TutorialView::ShowPointer(bool on) {
    if (!_objects.pIsAlive()) return;
    _narrow->gameObject().SetActive(on);
    // Killed on every call, so showing a pointer that is already up restarts the bob instead of
    // adding a second loop.
    _bob.Kill();
    if (on) Bob();
}

void TutorialView::AllOff() {
    ShowOverlay(false);
    ShowPointer(false);
    ShowCanvas(false);
}

void TutorialView::SetHoleWorldPosition(Vec3 world) {
    if (!_objects.pIsAlive()) return;
    _maskArea->transform().SetPosition(world);
    PlaceDimming();
}

void TutorialView::SetHoleSize(Vec2 size) {
    if (!_objects.pIsAlive()) return;
    _maskArea->SetSizeDelta(size);
    PlaceDimming();
}

// Top and bottom panes span the full width, left and right ones only the hole's height, so they
// never overlap into a darker band. On a 1080 by 1920 overlay with a 120 hole at the centre, the
// top pane starts at (-540, 60) and measures 1080 by 900; the left starts at (-540, -60) and
// measures 480 by 120.
void TutorialView::PlaceDimming() {
    // In the overlay's own units, from its centre.
    RectTransform& mask = *_maskContainer->GetComponent<RectTransform>();
    const float left = -mask.pRectWidth() * 0.5f, right = -left;
    const float bottom = -mask.pRectHeight() * 0.5f, top = -bottom;
    const Vec2 centre = _maskArea->GetAnchoredPosition();
    const Vec2 half = _maskArea->GetSizeDelta() * 0.5f;
    // Clamped so a hole over the edge keeps the panes inside: with the right edge at 540, a 120
    // hole centred on 520 ends at 540, not 580, and the right pane gets width 0.
    const float holeLeft = std::clamp(centre.x - half.x, left, right), holeRight = std::clamp(centre.x + half.x, left, right);
    const float holeBottom = std::clamp(centre.y - half.y, bottom, top), holeTop = std::clamp(centre.y + half.y, bottom, top);
    auto place = [](RectTransform& pane, float x0, float y0, float x1, float y1) {
        pane.SetAnchoredPosition({x0, y0});
        pane.SetSizeDelta({std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    };
    place(*_dims[0], left, holeTop, right, top);
    place(*_dims[1], left, bottom, right, holeBottom);
    place(*_dims[2], left, holeBottom, holeLeft, holeTop);
    place(*_dims[3], holeRight, holeBottom, right, holeTop);
}

void TutorialView::SetPointerWorldPosition(Vec3 world) {
    if (!_objects.pIsAlive()) return;
    _pointerTarget = world;
    _narrow->transform().SetPosition(world);
}

// Resets the arrow first, since a killed bob can leave it part way up, then runs it from 75 to 105
// and back, 0.45 seconds each way.
void TutorialView::Bob() {
    _narrowImage->SetLocalPosition({0, 0, 0});
    RectTransform* arrow = _narrowImage->gameObject().GetComponent<RectTransform>();
    arrow->SetAnchoredPosition({0, POINTER_HEIGHT * 0.5f});
    _bob = _tweens.AnchoredMoveY(*arrow, POINTER_HEIGHT * 0.5f + POINTER_BOB, POINTER_BOB_SECONDS)
               .SetEase(Ease::InOutQuad)
               .SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
}

bool TutorialView::pCanvasOn() const { return _canvas->pActiveSelf(); }
// The canvas is checked too, since the overlay keeps its own flag while the canvas is off.
bool TutorialView::pOverlayOn() const { return _canvas->pActiveSelf() && _maskContainer->pActiveSelf(); }
bool TutorialView::pPointerOn() const { return _canvas->pActiveSelf() && _narrow->gameObject().pActiveSelf(); }
Vec3 TutorialView::pHoleWorldPosition() const { return _maskArea->transform().GetPosition(); }
Vec2 TutorialView::pHoleSize() const { return _maskArea->GetSizeDelta(); }

}  // namespace Tolva::Glimmer
