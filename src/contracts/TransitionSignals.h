#pragma once
// The full-screen transition overlay that covers a scene change.
#include <string>

namespace Tolva::Glimmer {

// Cover the screen. The overlay shows neither the message nor the duration; callers
// pass "entering game" or "going back home" and 0.
struct GUITransition_Showing {
    std::string message;
    float duration = 0.0f;
};
// Uncover it: the new scene is ready.
struct GUITransition_Hiding {};

}  // namespace Tolva::Glimmer
