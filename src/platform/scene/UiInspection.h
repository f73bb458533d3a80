#pragma once
// What a player sees and can touch, read back from the scenes: every visible UI element and world
// text with its object name, its text, its rect in screen pixels and whether a tap at its centre
// would press it. For tools and tests that drive the game by its buttons.
#include <string>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

class Camera;
class UIEventSystem;

struct VisibleElement {
    const GameObject* object = nullptr;
    std::string name;
    bool hasText = false;  // a text element (its text may be "")
    std::string text;
    PixelRect rect;  // screen pixels, origin bottom-left, y up (as the pointer reads them)
    // A tap at the centre presses this element's button: it is the topmost there, the button and
    // every canvas group above it are interactable, and the centre is on the screen.
    bool interactable = false;
    // The texts of the visible elements below it, up to (and with) the next button down.
    std::vector<std::string> childTexts;
};

// World texts first (through `worldCamera`, when there is one), then the UI in drawing order. An
// element is listed when its object is active and carries an enabled image, text or button that
// draws with some alpha on a shown canvas.
std::vector<VisibleElement> ListVisibleElements(const std::vector<const Scene*>& scenes, const Camera* worldCamera,
                                                const UIEventSystem& ui, const Screen& screen);

}  // namespace Tolva::Platform
