/*
 * Turns the frame's pointer state into UI hits and button clicks, and derives the pointer the
 * world reads. Each hit test rebuilds a flat list in drawing order and searches it from the end;
 * press, release and outside queries all share that search. Process holds the claim and the
 * pressed button from press to release. Queries made outside it measure pixels on the last screen
 * set, so a screen has to be given first.
 */
#include "platform/scene/UIEventSystem.h"

#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Platform {

// Refills the list TopmostAt returns pointers into, so a hit is good only until the next hit test.
void UIEventSystem::BuildHits() const {
    _hits.clear();
    // Where each canvas's hits start: a blocker goes under everything of its canvas. Kept between
    // calls, so a warm frame's hit test allocates nothing.
    std::vector<std::pair<const Canvas*, size_t>>& starts = _starts;
    starts.clear();
    const Canvas* batch = nullptr;
    Detail::WalkUi(
        _scenes, _batches, [&](const Canvas& c) { batch = &c; },
        [&](const GameObject& object, const GroupState& group) {
            for (int i = 0; i < object.pComponentCount(); ++i) {
                const Component& c = object.GetComponentAt(i);
                const UiKind kind = c.pUiKind();
                if (kind == UiKind::None) continue;
                if (kind == UiKind::Canvas) starts.emplace_back(&static_cast<const Canvas&>(c), _hits.size());
                if (!c.pIsActiveAndEnabled() || !group.blocksRaycasts) continue;
                if (kind == UiKind::Graphic) {
                    const auto& g = static_cast<const Graphic&>(c);
                    if (g.pRaycastTarget()) _hits.push_back({Hit::Kind::Graphic, &g.pRectTransform(), batch});
                } else if (kind == UiKind::Button) {
                    _hits.push_back({Hit::Kind::Button, &static_cast<const Button&>(c).pRectTransform(), batch});
                } else if (kind == UiKind::Blocker) {
                    const Canvas* own = object.GetComponentInParent<Canvas>();
                    if (!own) continue;
                    size_t at = _hits.size();
                    for (const auto& [canvas, index] : starts)
                        if (canvas == own) at = index;
                    _hits.insert(_hits.begin() + static_cast<std::ptrdiff_t>(at),
                                 {Hit::Kind::Blocker, &own->pRectTransform(), batch});
                    // With the blocker's canvas starting at 3 and a later one at 5, the blocker
                    // goes in at 3 and the later start becomes 6. The start at 3 stays, so another
                    // blocker of that canvas also lands beneath its elements.
                    for (auto& [canvas, index] : starts)
                        if (index > at) ++index;
                }
            }
        });
}

const UIEventSystem::Hit* UIEventSystem::TopmostAt(Vec2 screenPixels) const {
    BuildHits();
    // The list runs back to front, so the first match from the end is the topmost.
    for (auto it = _hits.rbegin(); it != _hits.rend(); ++it) {
        Vec2 world = ScreenToWorld(it->batch->pView(), screenPixels, _screen);
        if (it->rect->ContainsWorldPoint(world)) return &*it;
    }
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI(Vec2 screenPixels) const { return TopmostAt(screenPixels) != nullptr; }

Button* UIEventSystem::ButtonAt(Vec2 screenPixels) const { return ButtonOf(TopmostAt(screenPixels)); }

Button* UIEventSystem::ButtonOf(const Hit* hit) const {
    if (!hit || hit->kind == Hit::Kind::Blocker) return nullptr;
    // The touch goes to the nearest button at or above what was hit, inside the same canvas.
    for (const GameObject* o = &hit->rect->gameObject(); o; o = o->pParent()) {
        // A disabled button does not stop the climb. One that is merely not interactable is
        // returned, and Process turns it down at release.
        if (auto* b = o->GetComponent<Button>(); b && b->pIsActiveAndEnabled()) return b;
        // Checked after the lookup, so a button on the canvas object itself still counts.
        if (o == &hit->batch->gameObject()) break;
    }
    return nullptr;
}

void UIEventSystem::AdvanceWorld(const PointerState& pointer) {
    // The world pointer follows the finger's position; a claimed touch never goes down in it.
    // (A claim starts only with a press, when the world pointer is up as well.)
    PointerSample world;
    world.position = pointer.pPosition();
    world.wheel = pointer.pWheel();
    if (!_claimed) {
        world.down = pointer.pHeld();
        world.canceled = pointer.pTouchCount() > 0 && pointer.GetTouch(0).phase == TouchPhase::Canceled;
    }
    _world.Advance(world);
}

void UIEventSystem::Process(const PointerState& pointer, const Screen& screen) {
    _screen = screen;
    if (pointer.pPressedThisFrame()) {
        const Hit* hit = TopmostAt(pointer.pPosition());
        _claimed = hit != nullptr;
        _pressed = ButtonOf(hit);
        _pressedLife = _pressed ? _pressed->gameObject().pLifetime() : Lifetime();
    }
    // Has to run after a press sets the claim and before a release clears it; otherwise the world
    // pointer could see the first or last frame of a UI touch.
    AdvanceWorld(pointer);
    if (!pointer.pReleasedThisFrame()) return;
    _claimed = false;

    Button* pressed = _pressed;
    // The lifetime is asked before the pointer is followed, since the button may have been freed
    // since the press. Destruction is deferred, so an object still in memory can already be marked
    // destroyed.
    bool alive = pressed && _pressedLife.pIsAlive() && !pressed->gameObject().pIsDestroyed();
    // Forgotten before the click, whose listeners may destroy the button.
    _pressed = nullptr;
    _pressedLife = Lifetime();
    bool canceled = pointer.pTouchCount() > 0 && pointer.GetTouch(0).phase == TouchPhase::Canceled;
    if (!alive || canceled) return;
    // A fresh hit test: what lies under the finger now decides, not the layout at the press.
    if (ButtonAt(pointer.pPosition()) != pressed) return;
    if (!pressed->pInteractable() || !GroupStateOf(pressed->gameObject()).interactable) return;
    pressed->Click();
}

}  // namespace Tolva::Platform
