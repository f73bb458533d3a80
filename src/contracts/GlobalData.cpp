/*
 * Assigns each static flag the same value as its initialiser in the header, so a changed default
 * must be entered in both.
 */
#include "contracts/GlobalData.h"

namespace Tolva::Glimmer {

void GlobalData::ResetForTests() {
    StartMatchCount = 0;
    IsPlayingHighestLevel = false;
    OutOfMovesPopupShownCount = 0;
    CurrentGameScreen = GameScreens::Loading;
    CurrentNativeScreen = NativeScreens::NORMAL;
    ActivatedBoosterExtraBubbles = false;
    ActivatedBoosterTripleSwap = false;
    OpenedMapCountCurrentSession = 0;
}

}  // namespace Tolva::Glimmer
