/*
 * Keeps the score, caps it and fires it on the signal bus. Both ways of scoring end in AddScore,
 * while LoadGoalScores swaps the goals and restarts from 0.
 */
#include "ingame/ScoreController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "contracts/HeaderSignals.h"

namespace Tolva::Glimmer {

void ScoreController::LoadGoalScores(std::vector<int> goals) {
    _goals = std::move(goals);
    _currentScore = 0;
    _signalBus.Fire(Header_GoalScoresUpdated{_goals});
    _signalBus.Fire(Header_ScoreUpdated{_currentScore, true});
}

void ScoreController::AddScoreByAction(MatchingActionType type) { AddScore(PointsOf(type)); }

void ScoreController::AddScoreByClearingBoard() { AddScore(CLEARING_BOARD_POINTS); }

int ScoreController::GetGoalAmountReached() const {
    // A goal equal to the score counts: at 200 points, goals of 100, 200 and 300 give 2.
    return static_cast<int>(std::count_if(_goals.begin(), _goals.end(), [this](int g) { return g <= _currentScore; }));
}

// Compares points with the room left, as adding first could itself overflow; this relies on points
// not being negative.
void ScoreController::AddScore(int points) {
    // A score never wraps round to negative, however long a level goes on.
    _currentScore = _currentScore > std::numeric_limits<int>::max() - points ? std::numeric_limits<int>::max()
                                                                              : _currentScore + points;
    _signalBus.Fire(Header_ScoreUpdated{_currentScore, false});
}

}  // namespace Tolva::Glimmer
