#pragma once
// The lucky wheel's rules without a scene: what a spin draws, how the wheel turns over the spin's
// five seconds, which piece an angle stops on, and what a piece gives.
//
// A spin draws, in this order, the easing e in 0 ... 2, the full turns k in 5 ... 7 and the target
// piece (by the pieces' chance thresholds, or uniformly in 0 ... 7). The wheel turns clockwise from
// its resting angle to F = sectorAngles[index] - 360 k, eased by 1 - (1 - t)^2 (e = 0) or the
// smoother step t^3 (t (6t - 15) + 10) (e = 1, 2). It then rests at F mod 360 (in (-360, 0]), and
// the piece under the pointer is read from that angle.
#include <array>
#include <optional>

#include "contracts/LuckyWheelPieces.h"
#include "contracts/RewardSignals.h"
#include "platform/random/Random.h"

namespace Tolva::Glimmer {

struct LuckyWheelSpinPlan {
    int easing = 0;
    int turns = 5;
    int index = 0;          // the drawn piece
    float finalAngle = 0;   // F, degrees
    float stopAngle = 0;    // F mod 360, the resting angle afterwards
    int awardedIndex = 0;   // the piece the stop angle gives
};

using LuckyWheelAngles = std::array<float, LUCKY_WHEEL_PIECE_COUNT>;

struct LuckyWheelRules {
    static constexpr float MAX_LERP_ROTATION_TIME = 5.0f;  // seconds
    static constexpr int MIN_TURNS = 5, MAX_TURNS = 7;
    static constexpr int EASING_COUNT = 3;
    static constexpr int SPIN_COST = 50;                   // coins
    static constexpr int VIDEO_COOLDOWN_SECONDS = 300;
    // The wheel's angle (degrees) that brings piece i under the pointer.
    static constexpr LuckyWheelAngles DEFAULT_SECTOR_ANGLES{-90, -135, -180, -225, -270, -315, -360, -45};

    // The first piece whose threshold is `draw` or more; piece 0 when there is none.
    static int ChancePiece(const LuckyWheelPieces& pieces, int draw);
    // Draws a spin from `random` (easing, turns, then the piece) and works out where it stops.
    static LuckyWheelSpinPlan Draw(Tolva::Platform::Random& random, bool controlResultReward,
                                   const LuckyWheelPieces& pieces, const LuckyWheelAngles& sectorAngles);
    // The eased share of the turn at t (the spin's elapsed time over its length), not clamped.
    static float EasedFraction(int easing, float t);
    // The piece an angle (truncated to whole degrees) stops on, or nothing for an angle no piece has.
    static std::optional<int> PieceAtAngle(float angle);
    // PieceAtAngle, with piece 0 and the log line "There is no reward for this angle, please check
    // angles" for an angle no piece has.
    static int AwardIndex(float angle);
    // What a piece hands to the reward presentation.
    static GUIRewarding_Showing RewardOf(const LuckyWheelPiece& piece);
};

}  // namespace Tolva::Glimmer
