/*
 * Draws a small text overlay in the canvas's top left corner: average frame time, a state line and
 * the last message about a fitting bubble. CreateOverlayLines builds the panel and returns its
 * texts, in the form the constructor takes. Between Initialize and Dispose a signal handler stores
 * the message; Tick puts the lines together anew on every call, so a changed message shows at the
 * next Tick.
 */
#include "cannon/GUIDebug.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Format.h"
#include "platform/scene/RectTransform.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr float LINE_HEIGHT = 46;
constexpr float FONT_SIZE = 34;
constexpr float MARGIN = 16;
constexpr float LINE_WIDTH = 560;
constexpr Color BACKDROP{0, 0, 0, 0.5f};

// The dark panel behind the lines, as tall as the lines shown.
RectTransform* Backdrop(const std::vector<Text*>& lines) {
    // The panel is found as the parent of the first line; without a parent or a RectTransform
    // there the result is null and Tick leaves the size alone.
    if (lines.empty()) return nullptr;
    GameObject* panel = lines.front()->gameObject().pParent();
    return panel ? panel->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

GUIDebug::GUIDebug(SignalBus& signals, const FrameTime& time, std::vector<Text*> lines, StateSource state)
    : _signals(signals), _time(time), _lines(std::move(lines)), _state(std::move(state)) {}

void GUIDebug::Initialize() {
    _message.clear();
    // The handler captures this, so Dispose has to end the subscription before the object goes
    // away.
    _subscription =
        _signals.Subscribe<GUIDebugSignal_SpawningBubbleFit>([this](const GUIDebugSignal_SpawningBubbleFit& s) { OnFit(s); });
}

void GUIDebug::Dispose() { _signals.Unsubscribe(_subscription); }

void GUIDebug::OnFit(const GUIDebugSignal_SpawningBubbleFit& s) {
    // A search that spawned no fit empties the message, which takes the old lines off the overlay.
    _message = s.justSpawnedBubbleFit
                   ? Format(FIT_MESSAGE, s.bubbleFitColor, s.fitAtColumn, s.fitAtRowFromBottom, s.matchingBubbleCount)
                   : std::string();
}

void GUIDebug::Tick() {
    if (_lines.empty()) return;
    _frameTimes.push_back(_time.pUnscaledDeltaTime());
    _frameTimeSum += _frameTimes.back();
    // One time comes in per call, so dropping one keeps the window at FRAME_AVERAGE entries and
    // the sum equal to what the queue holds.
    if (_frameTimes.size() > FRAME_AVERAGE) {
        _frameTimeSum -= _frameTimes.front();
        _frameTimes.pop_front();
    }
    const double average = _frameTimeSum / static_cast<double>(_frameTimes.size());
    std::vector<std::string> text;
    // Seconds become milliseconds with one decimal: 0.01667 gives 166.7, rounded to 167, shown as
    // 16.7.
    text.push_back(Format("frame {0} ms", std::round(average * 10000.0) / 10.0));
    if (_state) {
        const std::string state = _state();
        if (!state.empty()) text.push_back("state " + state);
    }
    // Splits at line breaks: for "a\nb" the first pass takes "a" and moves to 2, the second finds
    // no break, takes "b" up to size 3 and moves to 4, which ends the loop.
    for (size_t from = 0; !_message.empty() && from <= _message.size();) {
        const size_t end = std::min(_message.find('\n', from), _message.size());
        text.push_back(_message.substr(from, end - from));
        from = end + 1;
    }
    // Lines without text are blanked so nothing old stays; text beyond the last line is dropped.
    for (size_t i = 0; i < _lines.size(); ++i) _lines[i]->SetText(i < text.size() ? text[i] : std::string());
    if (RectTransform* backdrop = Backdrop(_lines))
        backdrop->SetSizeDelta(
            {LINE_WIDTH + 2 * MARGIN, LINE_HEIGHT * static_cast<float>(std::min(text.size(), _lines.size())) + 2 * MARGIN});
}

std::string GUIDebug::pOverlayText() const {
    std::string joined;
    for (const Text* line : _lines) {
        if (line->GetText().empty()) continue;
        if (!joined.empty()) joined += '\n';
        joined += line->GetText();
    }
    return joined;
}

std::vector<Text*> GUIDebug::CreateOverlayLines(Scene& scene, Canvas& canvas) {
    GameObject& panel = scene.CreateObject("Debug Overlay", &canvas.transform());
    RectTransform& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetAnchors({0, 1}, {0, 1});
    panelRect.SetPivot({0, 1});
    // Only the margins for now; Tick sets the height once it knows the line count.
    panelRect.SetSizeDelta({LINE_WIDTH + 2 * MARGIN, 2 * MARGIN});
    panelRect.SetAnchoredPosition({});
    Image& backdrop = panel.AddComponent<Image>();
    // Its own sorting: over what the scene builds on the canvas later (the game's header, panels).
    Canvas& over = panel.AddComponent<Canvas>();
    over.SetOverrideSorting(true);
    over.SetSortingOrder(SORTING_ORDER);
    backdrop.SetColor(BACKDROP);
    backdrop.SetRaycastTarget(false);
    std::vector<Text*> lines;
    for (int i = 0; i < OVERLAY_LINES; ++i) {
        GameObject& object = scene.CreateObject("Debug Overlay Line", &panel.transform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors({0, 1}, {0, 1});
        rect.SetPivot({0, 1});
        rect.SetSizeDelta({LINE_WIDTH, LINE_HEIGHT});
        rect.SetAnchoredPosition({MARGIN, -MARGIN - LINE_HEIGHT * static_cast<float>(i)});
        Text& text = object.AddComponent<Text>();
        text.SetFontSize(FONT_SIZE);
        text.SetAlignment(TextAlign::Left);
        text.SetRaycastTarget(false);
        lines.push_back(&text);
    }
    return lines;
}

}  // namespace Tolva::Glimmer
