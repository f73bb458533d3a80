/*
 * Turns a state or screen into its enumerator's name, with one switch per enum and a number as the
 * fallback.
 */
#include "contracts/GameStates.h"

namespace Tolva::Glimmer {

// With no default case, compilers that check enum switches can warn about an enumerator left out
// here.
std::string ToText(GameStates state) {
    switch (state) {
        case GameStates::Startup: return "Startup";
        case GameStates::LoadingLevel: return "LoadingLevel";
        case GameStates::Rewarding: return "Rewarding";
        case GameStates::WaitingForInput: return "WaitingForInput";
        case GameStates::Shooting: return "Shooting";
        case GameStates::Matching: return "Matching";
        case GameStates::Replay: return "Replay";
        case GameStates::BackToMap: return "BackToMap";
        case GameStates::GameOver: return "GameOver";
        case GameStates::Win: return "Win";
        case GameStates::None: return "None";
    }
    // Reached only by a value that is no enumerator, such as a cast int: 11 gives "11".
    return std::to_string(static_cast<int>(state));
}

std::string ToText(GameScreens screen) {
    switch (screen) {
        case GameScreens::Loading: return "Loading";
        case GameScreens::Map: return "Map";
        case GameScreens::Playing: return "Playing";
        case GameScreens::Win: return "Win";
        case GameScreens::Lose: return "Lose";
        case GameScreens::Transition: return "Transition";
    }
    // The same fallback for screens: 6, one past Transition, gives "6".
    return std::to_string(static_cast<int>(screen));
}

}  // namespace Tolva::Glimmer
