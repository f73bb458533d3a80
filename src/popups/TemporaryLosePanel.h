#pragma once
// TEMPORARY, until the lose popup exists: on PopupLose_Show a panel naming the level lost with two
// buttons, "Replay" (the level again: the Replay state) and "Map" (BackToMap). Each hides the
// panel and fires PopupLose_Hide before it changes the state.
#include "contracts/PopupSignals.h"
#include "platform/container/Container.h"
#include "platform/signals/SignalBus.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "popups/NoRewardPopups.h"
#include "popups/TemporaryPanelParts.h"

namespace Tolva::Glimmer {

class TemporaryLosePanel final : public IPopupShownBy<PopupLose_Show> {
public:
    TemporaryLosePanel(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent,
                       Tolva::Platform::SignalBus& signals, Tolva::Platform::Lazy<GameStateManager> manager,
                       Tolva::Platform::Lazy<LevelLoader> levels);
    ~TemporaryLosePanel() override;
    TemporaryLosePanel(const TemporaryLosePanel&) = delete;
    TemporaryLosePanel& operator=(const TemporaryLosePanel&) = delete;

    TemporaryPanel& pPanel() { return _panel; }
    void PressReplay() { Answer(GameStates::Replay); }
    void PressMap() { Answer(GameStates::BackToMap); }

private:
    void Show();
    void Answer(GameStates next);

    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::Lazy<GameStateManager> _manager;
    Tolva::Platform::Lazy<LevelLoader> _levels;
    TemporaryPanel _panel;
    Tolva::Platform::Text* _title = nullptr;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
