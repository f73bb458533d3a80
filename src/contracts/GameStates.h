#pragma once
// The game scene's states. Each value is also the index of its state object in
// the manager's list; None is the manager's value before the first change and
// can never be entered.
#include <cstdint>
#include <string>

namespace Tolva::Glimmer {

enum class GameStates : int32_t {
    Startup = 0,
    LoadingLevel = 1,
    Rewarding = 2,
    WaitingForInput = 3,
    Shooting = 4,
    Matching = 5,
    Replay = 6,
    BackToMap = 7,
    GameOver = 8,
    Win = 9,
    None = 10,
};

inline constexpr int GAME_STATE_COUNT = 10;

// Which screen the player is looking at, kept for the ad policy.
enum class GameScreens : int32_t {
    Loading = 0,
    Map = 1,
    Playing = 2,
    Win = 3,
    Lose = 4,
    Transition = 5,
};

std::string ToText(GameStates state);
std::string ToText(GameScreens screen);

}  // namespace Tolva::Glimmer
