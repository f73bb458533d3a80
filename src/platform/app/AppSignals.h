#pragma once
// Signals the platform fires on the app's bus.
namespace Tolva::Platform {

// The window lost or regained the focus (the preferences are saved on every loss).
struct ApplicationFocusChanged {
    bool hasFocus;
};

// Escape (a phone's back key) was pressed: the game opens or closes its pause panel.
struct BackKeyPressed {};

// The app is about to stop (window closed or quit requested); fired once, before the scenes go.
struct ApplicationQuitting {};

}  // namespace Tolva::Platform
