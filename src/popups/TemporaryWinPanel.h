#pragma once
// TEMPORARY, until the win popup exists: on PopupWin_Show a panel over the board with the level,
// the stars earned, the score and the level's best, and two buttons: "Next" (PopupWin_Hide with
// shouldPlayNextLevel) and "Map" (PopupWin_Hide without), and the coin balance, which follows
// CoinChanged. The panel hides before it answers.
#include <optional>

#include "contracts/PopupSignals.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "platform/signals/SignalBus.h"
#include "popups/NoRewardPopups.h"
#include "popups/TemporaryPanelParts.h"
#include "rewards/CoinCounter.h"

namespace Tolva::Glimmer {

class TemporaryWinPanel final : public IPopupShownBy<PopupWin_Show> {
public:
    TemporaryWinPanel(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent,
                      Tolva::Platform::SignalBus& signals, const ScoreController& score,
                      const ILevelScoreHolder& levelScores, const CoinController& coins);
    ~TemporaryWinPanel() override;
    TemporaryWinPanel(const TemporaryWinPanel&) = delete;
    TemporaryWinPanel& operator=(const TemporaryWinPanel&) = delete;

    TemporaryPanel& pPanel() { return _panel; }
    const CoinCounter& pCoins() const { return *_coins; }
    // What the buttons do (tests press them without a finger).
    void PressNext() { Answer(true); }
    void PressMap() { Answer(false); }

private:
    void Show(int level);
    void Answer(bool playNext);

    Tolva::Platform::SignalBus& _signals;
    const ScoreController& _score;
    const ILevelScoreHolder& _levelScores;
    TemporaryPanel _panel;
    Tolva::Platform::Text* _title = nullptr;
    Tolva::Platform::Text* _scoreText = nullptr;
    Tolva::Platform::Text* _bestText = nullptr;
    std::optional<CoinCounter> _coins;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
