#pragma once
// The bot's game without the game scene: the board's core with the colliders the aim's rays meet
// (composition/HeadlessAimBoard.h), the real cannon inventory and aim on them
// (composition/HeadlessCannon.h), and each turn decided at once by the functions the game's
// states play back over frames (boardcore/TurnOutcome.h): the same landing, the same calculation,
// the same colours drawn from the same seed, the same score, win or out of bubbles. Nothing
// animates but the cannon's reload, whose few frames decide the next colours; no header, no
// buttons, no popups, no sounds, no effects. Boosters are not played here.
#include <cstdint>
#include <vector>

#include "composition/HeadlessCannon.h"
#include "ingame/ScoreController.h"
#include "level/BoardData.h"

namespace Tolva::Glimmer::Bot {

class CoreGame {
public:
    // Throws std::runtime_error when the cannon never finishes loading.
    CoreGame(const BoardData& level, uint64_t seed);
    ~CoreGame();
    CoreGame(const CoreGame&) = delete;
    CoreGame& operator=(const CoreGame&) = delete;

    Board& GameBoard() { return _cannon.pWorld().pBoard(); }
    CannonAimHandler& Aim() { return _cannon.pWorld().pAim(); }
    CannonInventoryHandler& Inventory() { return _cannon.pInventory(); }
    Tolva::Platform::Vec3 Cannon() { return _cannon.pWorld().pCannonPosition(); }

    bool Over() const { return _result != nullptr; }
    // Win, GameOver or Playing.
    const char* ResultName() const { return _result ? _result : "Playing"; }

    // The swap spot tapped: the loaded and the next bubble change places (nothing when the cannon
    // cannot swap). Throws when the swap never ends.
    void Swap();
    // Fires the loaded bubble with the finger at `touch` (world) and plays the turn to its end:
    // false (nothing fired) when the cannon refuses the aim or it reaches nothing. A won level
    // throws out what the cannon holds at once, as a skipped throw scores it. Throws when the
    // reload never ends.
    bool Fire(Tolva::Platform::Vec3 touch);
    // Where the game's finger touches for an aim at `degrees`: the point glimmer-sim play presses,
    // taken to the screen's pixels and back, as the game's input reads it.
    Tolva::Platform::Vec3 TouchTowards(double degrees);

    // The score as the last turn left it (a win's includes its throw).
    int Score() const { return _score.pCurrentScore(); }
    int ScoreBeforeEnd() const { return _scoreBeforeEnd; }
    int Stars() const { return _score.GetGoalAmountReached(); }
    // The cannon's count and the board's colours after the last turn, before a win's throw.
    int BubblesLeftAfterLastTurn() const { return _bubblesLeft; }
    const std::vector<BubbleColor>& ColorsAfterLastTurn() const { return _colorsLeft; }

private:
    struct ThrowScore final : IInventoryScore {
        explicit ThrowScore(ScoreController& s) : score(s) {}
        ScoreController& score;
        void AddScoreByClearingBoard() override { score.AddScoreByClearingBoard(); }
    };

    void ShootAtBoard(const Tolva::Platform::RaycastHit2D& hit);
    void ShootIntoZone(const Tolva::Platform::RaycastHit2D& hit, bool sniper);
    void PlayTurn();
    // Frames of the cannon's own clock until the reload (or the swap) has ended.
    void RunUntilSettled(const char* what);

    Tolva::Platform::SignalBus _scoreSignals;
    ScoreController _score{_scoreSignals};
    ThrowScore _throwScore{_score};
    HeadlessCannon _cannon;
    BubbleFacade* _shot = nullptr;  // the turn's shot until the turn has played
    const char* _result = nullptr;
    int _scoreBeforeEnd = 0;
    int _bubblesLeft = 0;
    std::vector<BubbleColor> _colorsLeft;
};

}  // namespace Tolva::Glimmer::Bot
