/*
 * Shows the result of a won level and reports whether the player goes on or returns to the map.
 * The constructor builds the labels once and keeps pointers to them; each showing fills them from
 * the score, the stored best and the coin balance before the panel appears. Both buttons end in
 * Answer.
 */
#include "popups/TemporaryWinPanel.h"

#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;
namespace Look = TemporaryPanelLook;
using Kind = TemporaryPanel::ButtonKind;

TemporaryWinPanel::TemporaryWinPanel(Scene& scene, Transform& parent, SignalBus& signals, const ScoreController& score,
                                     const ILevelScoreHolder& levelScores, const CoinController& coins)
    : _signals(signals), _score(score), _levelScores(levelScores), _panel(scene, parent, "Temporary Win Panel", 980) {
    _title = &_panel.AddText("Title", "Level complete!", 360, Look::TITLE_SIZE, Look::TITLE, true);
    _panel.AddStars(170);
    _scoreText = &_panel.AddText("Score", "", -10, 64, Look::TEXT, true);
    _bestText = &_panel.AddText("Best", "", -100, 42, Look::DIM_TEXT);
    // Made here and not in the initialiser list, because the counter needs the label that the
    // panel has just built.
    _coins.emplace(_panel.AddText("Coins", "", -185, 46, Look::TITLE, true), coins, signals, "Coins ");
    const float buttonY = -330;
    const float buttonX = TemporaryPanel::CARD_WIDTH / 4 + 10;
    _panel.AddButton("PressMap", "Map", {-buttonX, buttonY}, Look::BUTTON, Kind::Secondary, [this] { PressMap(); });
    _panel.AddButton("_nextButton", "Next", {buttonX, buttonY}, Look::BUTTON, Kind::Primary, [this] { PressNext(); });
    _shown = signals.Subscribe<PopupWin_Show>([this](const PopupWin_Show& shown) { Show(shown.levelId); });
}

TemporaryWinPanel::~TemporaryWinPanel() { _signals.Unsubscribe(_shown); }

void TemporaryWinPanel::Show(int level) {
    _title->SetText(Format("Level {0} complete!", level));
    _panel.SetStars(_score.GetGoalAmountReached());
    _scoreText->SetText(Format("Score {0}", _score.pCurrentScore()));
    const std::optional<ILevelScoreHolder::Data> best = _levelScores.GetScoreByLevel(level);
    // A level with no stored score gets an empty line, which also clears the best of a level shown
    // before.
    _bestText->SetText(best ? Format("Best {0}", best->score) : std::string());
    _coins->Refresh();
    _panel.Show();
}

void TemporaryWinPanel::Answer(bool playNext) {
    // The first press hides the panel, so a second one cannot fire another answer.
    if (!_panel.pIsShown()) return;
    _panel.Hide();
    _signals.Fire(PopupWin_Hide{.shouldPlayNextLevel = playNext});
}

}  // namespace Tolva::Glimmer
