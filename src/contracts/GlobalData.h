#pragma once
// Run-wide flags shared by the states, the popups and the ad manager. They live
// for the process, survive scene changes, are never persisted, and start at
// zero/false when the process starts.
#include "contracts/GameStates.h"
#include "contracts/NativeScreens.h"

namespace Tolva::Glimmer {

struct GlobalData {
    static inline int StartMatchCount = 0;
    static inline bool IsPlayingHighestLevel = false;
    static inline int OutOfMovesPopupShownCount = 0;
    static inline GameScreens CurrentGameScreen = GameScreens::Loading;
    static inline NativeScreens CurrentNativeScreen = NativeScreens::NORMAL;
    static inline bool ActivatedBoosterExtraBubbles = false;
    static inline bool ActivatedBoosterTripleSwap = false;
    static inline int OpenedMapCountCurrentSession = 0;

    // Back to the process-start values (tests only; the game never resets them).
    static void ResetForTests();
};

}  // namespace Tolva::Glimmer
