#pragma once
// Marks bubbles while the player aims: the cell where the shot will land (the aim target), what
// a loaded booster would destroy, optionally what a colour shot would pop, and in the tutorial
// the bubbles of the loaded colour. What it may show comes from a remote payload.
//
// The list of highlights is made at scene start (20, all hidden) and only grows; each
// highlighting shows the first highlights at the given positions and hides the rest. A forced
// highlighting (the tutorial's) survives the hiding the aim asks for every frame until a forced
// hide.
#include <span>
#include <string_view>
#include <vector>

#include "ingame/BubbleHighlight.h"
#include "platform/container/Lifecycle.h"
#include "platform/math/Vector.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class HighlightBubbleHandler final : public Tolva::Platform::IInitializable, public Tolva::Platform::IDisposable {
public:
    static constexpr const char* PREFS_ENABLE_HIGHLIGHT_MATCHING = "prefs_enable_highlight_matching";
    static constexpr size_t INITIAL_HIGHLIGHTS = 20;

    // The payload, JSON under PREFS_ENABLE_HIGHLIGHT_MATCHING.
    struct HighlightConditionRemote {
        int id = 0;  // version of the payload, reported to analytics only
        bool enableHighlightMatching = false;
        bool enableHighlightBooster = true;
        bool enableHighlightTargetBubble = true;

        // Empty text gives the defaults; malformed text the defaults and one error line naming
        // the source and what is wrong.
        static HighlightConditionRemote FromJson(std::string_view text, std::string_view sourceName);
    };

    // Without preferences (tools, tests) the payload is always the defaults.
    HighlightBubbleHandler(BubbleHighlight::Factory& factory, const Tolva::Platform::IPreferences* prefs);

    // Scene start: 20 hidden highlights in the list and one more for the aim target.
    void Initialize() override;
    // Scene end: every highlight goes back and the list is emptied.
    void Dispose() override;

    // Reads the payload from the preferences (the start-up state calls it).
    void ApplyRemoteData();
    const HighlightConditionRemote& pCondition() const { return _condition; }

    // The landing cell, without blinking, when the payload allows it.
    void HighlightAimTarget(Tolva::Platform::Vec3 position);
    void UnhighlightAimTarget();
    // A booster's victims, without blinking, when the payload allows it.
    void HighlightByBooster(std::span<const Tolva::Platform::Vec3> positions, bool forceDisplay);
    // A colour shot's group, without blinking, when the payload allows it.
    void HighlightMatching(std::span<const Tolva::Platform::Vec3> positions, bool forceDisplay);
    // Always, blinking.
    void HighlightByTutorial(std::span<const Tolva::Platform::Vec3> positions, bool forceDisplay);
    // Hides the whole list, unless the last highlighting was forced and this hide is not.
    void UnhighlightBooster(bool forceHide);

    const std::vector<BubbleHighlight*>& pBoosterHighlights() const { return _boosterHighlights; }
    const BubbleHighlight* pAimTargetHighlight() const { return _aimTargetHighlight; }
    bool pEnableForceDisplay() const { return _enableForceDisplay; }

private:
    void HighlightPositions(std::span<const Tolva::Platform::Vec3> positions, bool forceDisplay, bool usingAnimation);
    BubbleHighlight& CreateHidden();

    BubbleHighlight::Factory* _factory;
    const Tolva::Platform::IPreferences* _prefs;
    std::vector<BubbleHighlight*> _boosterHighlights;
    BubbleHighlight* _aimTargetHighlight = nullptr;
    bool _enableForceDisplay = false;
    HighlightConditionRemote _condition;
};

}  // namespace Tolva::Glimmer
