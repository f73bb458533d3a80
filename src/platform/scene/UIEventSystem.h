#pragma once
// Touches on the UI: "is the pointer over a UI element" and button clicks.
//
// A point is over the UI when it is over an active, enabled raycast-target image
// or text, or an active, enabled button, on a shown canvas, with every canvas
// group above it blocking raycasts — or anywhere on a canvas that holds an
// enabled UIBlocker. Which element is hit is decided in drawing order: the
// topmost wins, and a blocker lies under its own canvas's elements.
//
// A button is clicked when a touch began over it and ended over it (the topmost
// hit, or a graphic below the button in its hierarchy), while it, and every
// canvas group above it, is interactable. A canceled touch clicks nothing.
//
// A touch that begins over the UI belongs to the UI from its press to its release: the world
// under the UI (the board, the cannon) reads the world pointer, which sees no press, no hold and
// no release of it, even when what it pressed is gone by the time it ends (the close button
// that hid its ad, a popup that closed under the finger). Touches that begin elsewhere reach
// the world pointer unchanged.
#include <utility>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/input/Pointer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiTraversal.h"

namespace Tolva::Platform {

class Button;
class RectTransform;

class UIEventSystem {
public:
    // The scenes whose canvases take touches (the project scene and the active one).
    // They must outlive the event system or be replaced first.
    explicit UIEventSystem(std::vector<const Scene*> scenes = {}) : _scenes(std::move(scenes)) {}
    void SetScenes(std::vector<const Scene*> scenes) { _scenes = std::move(scenes); }
    const std::vector<const Scene*>& pScenes() const { return _scenes; }

    // The screen pixels are measured on (Process keeps it up to date).
    void SetScreen(const Screen& screen) { _screen = screen; }
    bool IsPointerOverUI(Vec2 screenPixels) const;
    // The button a touch at this point would press, or nullptr.
    Button* ButtonAt(Vec2 screenPixels) const;
    // Once per frame after the pointer advanced: clicks a button when a press and its release
    // were both over it.
    // Then advances the world pointer.
    void Process(const PointerState& pointer, const Screen& screen);

    // The pointer without the touches the UI has claimed.
    const PointerState& pWorldPointer() const { return _world; }
    // The touch in progress began over the UI (until the frame it ends in).
    bool pTouchClaimed() const { return _claimed; }

private:
    struct Hit {
        enum class Kind : uint8_t { Graphic, Button, Blocker } kind;
        const RectTransform* rect;
        const Canvas* batch;
    };
    void BuildHits() const;
    const Hit* TopmostAt(Vec2 screenPixels) const;
    Button* ButtonOf(const Hit* hit) const;
    void AdvanceWorld(const PointerState& pointer);

    std::vector<const Scene*> _scenes;
    Screen _screen;
    Button* _pressed = nullptr;
    Lifetime _pressedLife;
    bool _claimed = false;
    PointerState _world;
    mutable std::vector<Hit> _hits;
    mutable std::vector<Detail::CanvasBatch> _batches;
    mutable std::vector<std::pair<const Canvas*, size_t>> _starts;
};

}  // namespace Tolva::Platform
