#pragma once
// The one headless game both `glimmer-sim play` and `glimmer-bot` play: the real game scene in the
// headless App on the virtual clock, the finger scripted through the backend. Out of bubbles the
// player gives up (no more bubbles are offered and the level is lost); a level that ended is run
// on to its popup, so the score holds the win's end-of-level throw; the turn that ends the level
// is read as the machine leaves Matching, before that throw starts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "boardcore/MatchingAction.h"
#include "contracts/GameStates.h"
#include "level/BubbleEnums.h"
#include "platform/app/App.h"

namespace Tolva::Glimmer {
class Board;
class CannonInventoryHandler;
class ScoreController;
}  // namespace Tolva::Glimmer

namespace Tolva::Glimmer::Driver {

// The finger holds an aim this many frames, pressing this far from the cannon: well inside the
// screen at every aim the cannon takes.
inline constexpr int HOLD_FRAMES = 4;
inline constexpr double PRESS_DISTANCE = 6;
// Game time after which a level that has not reached its first turn, a turn that has not ended, or
// an ended level whose popup has not opened is taken for a stuck game rather than waited on.
inline constexpr int MAX_START_FRAMES = 60 * 120;
inline constexpr int MAX_TURN_FRAMES = 60 * 60;
inline constexpr int MAX_END_FRAMES = 60 * 120;

// The boosters in the order turn lines report them.
inline constexpr BubbleType REPORTED_BOOSTERS[] = {BubbleType::Bomb, BubbleType::Lightning, BubbleType::Rainbow,
                                                   BubbleType::Fireball};

// A folder made for one run, holding the level under the number the game plays (the game reads
// its levels from its assets), removed with everything in it at the end. It goes in TMPDIR when
// that is set, else in memory-backed /dev/shm when the machine has it, else the temporary folder.
class ThrowAwayAssets {
public:
    ThrowAwayAssets(const std::string& prefix, int number, const std::string& levelText);
    ~ThrowAwayAssets();
    ThrowAwayAssets(const ThrowAwayAssets&) = delete;
    ThrowAwayAssets& operator=(const ThrowAwayAssets&) = delete;
    std::filesystem::path pAssets() const { return _path / "assets"; }
    std::filesystem::path pData() const { return _path / "data"; }

private:
    std::filesystem::path _path;
};

// Headless settings for a game seeded by `seed` on the folder's assets, its stores in memory (the
// progress of a throw-away run needs no disk; a caller that keeps a data folder asks for durable ones).
Platform::AppSettings HeadlessSettings(const ThrowAwayAssets& folder, uint64_t seed, const std::string& logLevel);

struct BoosterReading {
    BubbleType type = BubbleType::Bomb;
    std::string state;  // the button's state, as ToText names it
    int stock = 0;
    float progress = 0;  // earning progress, 0 to 1
};

// What the game shows once a turn has ended.
struct TurnEnd {
    int score = 0;
    int bubblesLeft = 0;
    std::vector<BubbleColor> colorsInBoard;
    std::vector<BubbleColor> queue;  // the colours the cannon shows, the loaded one first
    std::vector<BoosterReading> boosters;  // REPORTED_BOOSTERS order
};

// One fired aim.
struct Shot {
    bool refused = false;  // the cannon refused the aim: nothing fired
    BubbleColor color = BubbleColor::None;
    std::optional<BubbleType> booster;  // the booster shot, if one was loaded
    int cell = -1;  // the landing cell; -1 for a shot a black hole or sniper took
    std::vector<MatchingAction> actions;
    TurnEnd end;
};

class HeadlessGame {
public:
    // Plays `level` (already in the settings' assets); with `giveBoosters`, that many of each
    // booster are added to the stock first. Throws std::runtime_error when the level never
    // reaches its first turn.
    HeadlessGame(const Platform::AppSettings& settings, int level, int giveBoosters = 0);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    GameStates State();
    bool Over();  // Win or GameOver
    // Runs until the game waits for the finger with the cannon at rest, or is over.
    bool Settle(int maxFrames);

    // Taps before a turn: the swap spot when `swap`, then each button (a booster's type, Color
    // for the cancel button) in order. Throws when the game does not settle after one.
    void PrepareTurn(int turn, bool swap, const std::vector<BubbleType>& buttons);
    // Fires at `degrees` and plays the turn to its end. Throws when the turn never ends.
    Shot Fire(int turn, float degrees);
    // Once the level is over: runs to its popup (throws when it never opens). Nothing while playing.
    void Finish();
    // Win, GameOver or Playing.
    const char* ResultName();

    TurnEnd ReadTurnEnd();
    // The turn end read as the level ended, when it did.
    const std::optional<TurnEnd>& pLevelEndTurn() const { return _levelEnd; }

    Platform::Container& Scope();
    Platform::App& pApp() { return _app; }
    CannonInventoryHandler& Inventory();
    Board& GameBoard();
    ScoreController& Score();
    Platform::Vec3 Cannon();
    Platform::Vec3 TowardsAngle(double degrees);
    // Whether the booster button of `type` can be pressed now (Rewarded, with a use to spend).
    bool CanPress(BubbleType type);

private:
    void PressHoldRelease(Platform::Vec3 world, int holdFrames);
    Platform::Vec3 ButtonSpot(BubbleType type);
    void SettleBoosterButtons();

    Platform::App _app;
    std::vector<Platform::Subscription> _endPopups;
    bool _endPopupShown = false;
    std::optional<TurnEnd> _levelEnd;
};

}  // namespace Tolva::Glimmer::Driver
