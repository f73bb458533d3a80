#pragma once
// Signals the platform fires on the app's bus.
namespace Tolva::Platform {

// The window lost or regained the focus (the preferences are saved on every loss).
struct ApplicationFocusChanged {
    bool hasFocus;
};

// The app is about to stop (window closed or quit requested); fired once, before the scenes go.
struct ApplicationQuitting {};

}  // namespace Tolva::Platform
