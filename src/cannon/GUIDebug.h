#pragma once
// The developer's read-out of the cannon's fit search: after each reload decision it holds "Spawn
// fit color …" for a search that found a fit, nothing otherwise. Shown only as the window's debug
// overlay (glimmer --debug-overlay), one text line per line of the overlay: the frame time
// (averaged over the last FRAME_AVERAGE frames), the game state when the scene has one, then the
// fit message. Without lines it still keeps the message, unseen.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "contracts/CannonInventorySignals.h"
#include "platform/container/Lifecycle.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Glimmer {

class GUIDebug final : public Tolva::Platform::IInitializable,
                       public Tolva::Platform::ITickable,
                       public Tolva::Platform::IDisposable {
public:
    static constexpr const char* FIT_MESSAGE = "Spawn fit color {0}\n at column {1} - row {2}\n can match {3} bubbles";
    static constexpr size_t FRAME_AVERAGE = 30;
    static constexpr int OVERLAY_LINES = 5;  // frame time, state, the fit message's three lines
    static constexpr int SORTING_ORDER = 2000;  // over every panel and popup
    // The current game state's name, or "" when the scene has none.
    using StateSource = std::function<std::string()>;

    // `lines` are the overlay's texts, top to bottom (none: nothing is shown).
    GUIDebug(Tolva::Platform::SignalBus& signals, const Tolva::Platform::FrameTime& time,
             std::vector<Tolva::Platform::Text*> lines = {}, StateSource state = {});

    // Scene start: listens to the fit signal (until scene end).
    void Initialize() override;
    void Dispose() override;
    // Brings the overlay up to date.
    void Tick() override;

    // The fit message ("" when the last decision found no fit).
    const std::string& pMessage() const { return _message; }
    // The overlay's text, lines joined by '\n' (the last Tick's).
    std::string pOverlayText() const;
    bool pShown() const { return !_lines.empty(); }

    // OVERLAY_LINES texts down the top-left of `canvas` on a dark panel as tall as the lines shown,
    // drawn over the rest of the canvas.
    static std::vector<Tolva::Platform::Text*> CreateOverlayLines(Tolva::Platform::Scene& scene,
                                                                  Tolva::Platform::Canvas& canvas);

private:
    void OnFit(const GUIDebugSignal_SpawningBubbleFit& signal);

    Tolva::Platform::SignalBus& _signals;
    const Tolva::Platform::FrameTime& _time;
    std::vector<Tolva::Platform::Text*> _lines;
    StateSource _state;
    Tolva::Platform::Subscription _subscription;
    std::string _message;
    std::deque<double> _frameTimes;
    double _frameTimeSum = 0;
};

}  // namespace Tolva::Glimmer
