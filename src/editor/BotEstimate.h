#pragma once
// How hard the level in the editor is, measured by glimmer-bot itself: the program runs as a
// child process beside the game (the window goes on drawing and taking edits), its lines are read
// as they come, and it can be stopped at any moment. Two runs over the same seeds:
//   1. `glimmer-bot play --level F --number N --seed S --tries T`: the win rate and the median
//      shots to win at the level's own bubble quantity, exactly what glimmer-bot prints;
//   2. the same with `--quantity 99`: the shots each winning try needed, from which the proposal
//      is the smallest quantity with which the target share of the tries would have won (the
//      generator's rule for tuning a level's quantity).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/BoardData.h"
#include "platform/core/Result.h"

namespace Tolva::Glimmer::Editor {

struct BotEstimateSettings {
    std::string bot;  // the glimmer-bot program
    int tries = 50;
    uint64_t seed = 1;
    int number = 1;            // the level number the game is told
    double targetWinRate = 0.7;  // for the proposed quantity
};

struct BotOutcome {
    int tries = 0;
    int wins = 0;
    double winRate = 0;
    std::optional<double> medianShotsToWin;  // glimmer-bot's p50; none without a win
    // The smallest bubble quantity with which the target share of the tries won with 99 bubbles;
    // none when even 99 do not reach it.
    std::optional<int> proposedQuantity;
};

// The glimmer-bot beside the running program (in the same folder), or "" when there is none.
std::string BotNextToThisProgram();

class BotEstimate {
public:
    BotEstimate() = default;
    ~BotEstimate();
    BotEstimate(const BotEstimate&) = delete;
    BotEstimate& operator=(const BotEstimate&) = delete;

    // Starts the first run on `level` (a level the checker accepts); a run still going is
    // cancelled first. An error when the bot cannot be started.
    Platform::Status Start(const BoardData& level, const BotEstimateSettings& settings);
    // Reads what the bot printed since the last call without waiting, and moves on to the second
    // run or the outcome when a run ends. Call once a frame.
    void Poll();
    // Blocks until the estimate is over (tests and tools).
    void WaitForEnd();
    // Stops the bot; nothing is kept.
    void Cancel();

    bool pRunning() const { return _pid > 0; }
    // Tries played over both runs, 0 to 1.
    float pProgress() const;
    const std::optional<BotOutcome>& pOutcome() const { return _outcome; }
    const std::string& pError() const { return _error; }

private:
    Platform::Status Spawn(bool full);
    void ReadLine(const std::string& line);
    void EndOfRun();
    void Stop();

    BotEstimateSettings _settings;
    std::filesystem::path _folder, _levelFile;
    int _pid = -1;
    int _fd = -1;
    int _phase = 0;  // 1: the level's quantity, 2: 99 bubbles
    int _triesRead = 0;
    std::string _pending;
    bool _summaryRead = false;
    BotOutcome _partial;
    std::vector<int> _winningShots;
    std::optional<BotOutcome> _outcome;
    std::string _error;
};

// The proposal of BotOutcome::proposedQuantity from the shots of each winning try out of `tries`.
std::optional<int> ProposeQuantity(std::vector<int> winningShots, int tries, double targetWinRate);

}  // namespace Tolva::Glimmer::Editor
