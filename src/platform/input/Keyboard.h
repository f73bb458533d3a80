#pragma once
// The keys pressed this frame, for what a desktop window offers beyond the finger (a developer
// tool's shortcuts). The game itself reads none of it: a phone has no keyboard, and Escape
// reaches the game as the back key (BackKeyPressed) whatever this holds.
#include <string>
#include <string_view>
#include <vector>

namespace Tolva::Platform {

struct KeyPress {
    // The key's name as the window system gives it: "A" … "Z", "0" … "9", "Return", "Backspace",
    // "Delete", "Escape", "Up", "Down", "Left", "Right", "Tab", "Space", … Held keys repeat.
    std::string key;
    bool ctrl = false;
    bool shift = false;

    bool operator==(const KeyPress&) const = default;
};

class KeyboardState {
public:
    const std::vector<KeyPress>& pPresses() const { return _presses; }
    // Whether `key` was pressed this frame with Ctrl held exactly when `ctrl` says.
    bool Pressed(std::string_view key, bool ctrl = false) const {
        for (const KeyPress& p : _presses)
            if (p.key == key && p.ctrl == ctrl) return true;
        return false;
    }
    void Advance(std::vector<KeyPress> presses) { _presses = std::move(presses); }

private:
    std::vector<KeyPress> _presses;
};

}  // namespace Tolva::Platform
