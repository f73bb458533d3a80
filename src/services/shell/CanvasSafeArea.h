#pragma once
// Fits a canvas's content to the device's safe area (clear of notches and rounded corners): the
// canvas's child "SafeArea" is anchored to the safe area, moved up a further 25 px when the area
// starts above the bottom edge (a bottom inset gets a little more room over the home bar). What
// the canvas shows inside "SafeArea" stays clear of the insets.
//
// A desktop window has no insets; `--safe-area L,T,R,B` simulates them (SafeAreaInset).
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/render/Screen.h"
#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"

namespace Tolva::Glimmer {

// Insets in screen pixels from the window's edges.
struct SafeAreaInset {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool pIsNone() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // "" (none) or "L,T,R,B": four whole numbers of pixels, none negative.
    static Tolva::Platform::Result<SafeAreaInset> Parse(std::string_view text);
    // The screen with its safe area shrunk by the inset (an inset larger than the screen leaves
    // an empty area at the edge, never a negative size).
    Tolva::Platform::Screen ApplyTo(Tolva::Platform::Screen screen) const;
};

class CanvasSafeArea final : public Tolva::Platform::Component {
public:
    static constexpr const char* CHILD_NAME = "SafeArea";

    // Anchors the "SafeArea" child (made when the canvas has none) to the screen's safe area and
    // returns it; the canvas's pixel size is the screen's.
    Tolva::Platform::RectTransform& Apply(const Tolva::Platform::Screen& screen);
    Tolva::Platform::RectTransform* pSafeArea() const { return _safeArea; }

private:
    Tolva::Platform::RectTransform* _safeArea = nullptr;
};

}  // namespace Tolva::Glimmer
