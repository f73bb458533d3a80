/*
 * Shows and hides pooled highlights over given positions, using one reusable list for groups of
 * bubbles and a separate highlight for the aim target. Initialize takes the highlights from the
 * factory and Dispose gives them back, so the calls between rely on that order. The booster,
 * matching and tutorial calls all end in HighlightPositions and share the same list, so each new
 * highlighting replaces the one before. The payload read by ApplyRemoteData decides which of the
 * calls have an effect.
 */
#include "ingame/HighlightBubbleHandler.h"

#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

HighlightBubbleHandler::HighlightConditionRemote HighlightBubbleHandler::HighlightConditionRemote::FromJson(
    std::string_view text, std::string_view sourceName) {
    return ReadRecordOrDefaults(text, sourceName, "Highlight condition", HighlightConditionRemote{},
                                [](JsonReader& in, HighlightConditionRemote& out) {
                                    // Each field is its own fallback, so one that is absent keeps
                                    // the default already in the record.
                                    in.Optional("id", out.id, out.id);
                                    in.Optional("enableHighlightMatching", out.enableHighlightMatching,
                                                out.enableHighlightMatching);
                                    in.Optional("enableHighlightBooster", out.enableHighlightBooster,
                                                out.enableHighlightBooster);
                                    in.Optional("enableHighlightTargetBubble", out.enableHighlightTargetBubble,
                                                out.enableHighlightTargetBubble);
                                });
}

HighlightBubbleHandler::HighlightBubbleHandler(BubbleHighlight::Factory& factory, const IPreferences* prefs)
    : _factory(&factory), _prefs(prefs) {
    // Only sets memory aside; the highlights themselves are made in Initialize.
    _boosterHighlights.reserve(INITIAL_HIGHLIGHTS);
}

BubbleHighlight& HighlightBubbleHandler::CreateHidden() {
    BubbleHighlight& highlight = _factory->Create();
    highlight.Hide();
    return highlight;
}

void HighlightBubbleHandler::Initialize() {
    // Appends to the list, so a second start expects Dispose to have emptied it first.
    for (size_t i = 0; i < INITIAL_HIGHLIGHTS; ++i) _boosterHighlights.push_back(&CreateHidden());
    _aimTargetHighlight = &CreateHidden();
    _enableForceDisplay = false;
}

void HighlightBubbleHandler::Dispose() {
    for (BubbleHighlight* h : _boosterHighlights) h->Despawn();
    _boosterHighlights.clear();
    if (_aimTargetHighlight) _aimTargetHighlight->Despawn();
    // With the pointer cleared, the aim target calls do nothing until the next Initialize.
    _aimTargetHighlight = nullptr;
}

void HighlightBubbleHandler::ApplyRemoteData() {
    // Replaces the whole condition. Highlights already showing stay as they are; the new switches
    // count from the next call.
    _condition = _prefs ? HighlightConditionRemote::FromJson(_prefs->GetString(PREFS_ENABLE_HIGHLIGHT_MATCHING, ""),
                                                             PREFS_ENABLE_HIGHLIGHT_MATCHING)
                        : HighlightConditionRemote{};
}

void HighlightBubbleHandler::HighlightAimTarget(Vec3 position) {
    if (!_condition.enableHighlightTargetBubble || !_aimTargetHighlight) return;
    _aimTargetHighlight->SetPosition(position);
    _aimTargetHighlight->Show(false);
}

void HighlightBubbleHandler::UnhighlightAimTarget() {
    // Does not ask the payload, so a highlight shown before the switch went off can still be
    // hidden.
    if (_aimTargetHighlight) _aimTargetHighlight->Hide();
}

void HighlightBubbleHandler::HighlightByBooster(std::span<const Vec3> positions, bool forceDisplay) {
    // When switched off, this leaves the list and the force flag untouched, so an earlier
    // highlighting stays visible.
    if (_condition.enableHighlightBooster) HighlightPositions(positions, forceDisplay, false);
}

void HighlightBubbleHandler::HighlightMatching(std::span<const Vec3> positions, bool forceDisplay) {
    if (_condition.enableHighlightMatching) HighlightPositions(positions, forceDisplay, false);
}

void HighlightBubbleHandler::HighlightByTutorial(std::span<const Vec3> positions, bool forceDisplay) {
    HighlightPositions(positions, forceDisplay, true);
}

void HighlightBubbleHandler::UnhighlightBooster(bool forceHide) {
    if (_enableForceDisplay && !forceHide) return;
    for (BubbleHighlight* h : _boosterHighlights) h->Hide();
}

void HighlightBubbleHandler::HighlightPositions(std::span<const Vec3> positions, bool forceDisplay,
                                                bool usingAnimation) {
    // The latest call decides: an unforced highlighting after a forced one ends its protection
    // from ordinary hides.
    _enableForceDisplay = forceDisplay;
    while (_boosterHighlights.size() < positions.size()) _boosterHighlights.push_back(&CreateHidden());
    // With 20 highlights and 3 positions, 0 to 2 are shown and 3 to 19 hidden. With 25 positions
    // five more have just been made, and the list keeps them. No positions hides everything.
    for (size_t i = 0; i < _boosterHighlights.size(); ++i) {
        BubbleHighlight& h = *_boosterHighlights[i];
        if (i < positions.size()) {
            h.SetPosition(positions[i]);
            h.Show(usingAnimation);
        } else {
            h.Hide();
        }
    }
}

}  // namespace Tolva::Glimmer
