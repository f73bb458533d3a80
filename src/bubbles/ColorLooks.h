#pragma once
// How colour bubbles show their colour. With colour-blind symbols on, every one of the six colours
// also carries its own symbol wherever a colour is drawn (colour bubbles on the board and in the
// cannon, half colours, the snipers' eyes), so no match depends on telling hues apart.
//
// The player's choice is kept under "prefs_colorblind_on" (1 on, 0 off, default 0). The settings
// panel flips it and fires ColorBlindModeChanged; the scene's looks follow at once.
#include <string>

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

struct ColorBlindModeChanged {
    bool on = false;
};

class ColorLooks {
public:
    static constexpr const char* PREFS_COLORBLIND_ON = "prefs_colorblind_on";

    explicit ColorLooks(bool symbols = false) : _symbols(symbols) {}
    static bool IsStoredOn(const Tolva::Platform::IPreferences& prefs);

    bool pSymbols() const { return _symbols; }
    void SetSymbols(bool on) { _symbols = on; }
    // The sprite to draw: `symbolIcon` when symbols are on and the record has one, else `icon`.
    const std::string& Pick(const std::string& icon, const std::string& symbolIcon) const {
        return _symbols && !symbolIcon.empty() ? symbolIcon : icon;
    }

private:
    bool _symbols;
};

}  // namespace Tolva::Glimmer
