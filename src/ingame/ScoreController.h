#pragma once
// The running score of the level being played. Every board action scores fixed points (no
// combos); each bubble thrown out of the cannon after a win scores 100. Each change is told to
// the header through the signal bus. One per game scene.
#include <vector>

#include "boardcore/TurnOutcome.h"
#include "level/BubbleEnums.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class ScoreController {
public:
    // What a bubble thrown out of the cannon after a win is worth.
    static constexpr int CLEARING_BOARD_POINTS = 100;

    // The points of one board action (the core's rule, boardcore/TurnOutcome.h).
    static constexpr int PointsOf(MatchingActionType type) { return Glimmer::PointsOf(type); }

    explicit ScoreController(Tolva::Platform::SignalBus& signalBus) : _signalBus(signalBus) {}

    // At each level load: keeps the goals, sets the score to 0 and shows both at once
    // (Header_GoalScoresUpdated, then Header_ScoreUpdated {0, forceUpdate}).
    void LoadGoalScores(std::vector<int> goals);
    // Once per board action as it is played; fires Header_ScoreUpdated even when the action is
    // worth nothing, so every played shot is told.
    void AddScoreByAction(MatchingActionType type);
    // One bubble thrown out of the cannon after a win.
    void AddScoreByClearingBoard();
    // The stars earned: how many goals the score has reached.
    int GetGoalAmountReached() const;

    int pCurrentScore() const { return _currentScore; }
    const std::vector<int>& pGoals() const { return _goals; }

private:
    void AddScore(int points);

    Tolva::Platform::SignalBus& _signalBus;
    int _currentScore = 0;
    std::vector<int> _goals;
};

}  // namespace Tolva::Glimmer
