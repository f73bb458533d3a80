/*
 * Turns random draws into a spin plan, and a resting angle into a piece and its reward. Draw picks
 * a piece, works out where the wheel stops, then reads the award back from that angle through
 * AwardIndex. The functions keep no state, so a result depends only on the arguments and the
 * random source.
 */
#include "rewards/LuckyWheelRules.h"

#include <cmath>

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// The first match wins, so thresholds must ascend: with 10 and 30 first, a draw of 25 gives piece
// 1.
int LuckyWheelRules::ChancePiece(const LuckyWheelPieces& pieces, int draw) {
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].rewardChance >= draw) return static_cast<int>(i);
    return 0;
}

LuckyWheelSpinPlan LuckyWheelRules::Draw(Random& random, bool controlResultReward, const LuckyWheelPieces& pieces,
                                         const LuckyWheelAngles& sectorAngles) {
    LuckyWheelSpinPlan plan;
    plan.easing = random.Range(0, EASING_COUNT);
    plan.turns = random.Range(MIN_TURNS, MAX_TURNS + 1);
    plan.index = controlResultReward ? ChancePiece(pieces, random.Range(0, 100))
                                     : random.Range(0, static_cast<int>(LUCKY_WHEEL_PIECE_COUNT));
    plan.finalAngle = sectorAngles[static_cast<size_t>(plan.index)] - 360.0f * static_cast<float>(plan.turns);
    // fmod keeps the sign: index 2 with 6 turns gives -180 - 2160 = -2340, which rests at -180,
    // piece 2 again.
    plan.stopAngle = std::fmod(plan.finalAngle, 360.0f);
    plan.awardedIndex = AwardIndex(plan.stopAngle);
    return plan;
}

// Halfway through, easing 0 has covered 0.75 of the turn and the others 0.5.
float LuckyWheelRules::EasedFraction(int easing, float t) {
    if (easing == 0) return 1.0f - (1.0f - t) * (1.0f - t);
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

std::optional<int> LuckyWheelRules::PieceAtAngle(float angle) {
    // Converting NaN or a huge float to an integer is undefined, so those angles stop here.
    if (!std::isfinite(angle) || std::fabs(angle) > 1.0e6f) return std::nullopt;
    // The cast drops the fraction towards zero: -90.7 gives piece 0, but -89.9 becomes -89 and
    // matches nothing.
    switch (static_cast<long long>(angle)) {
        case -90: return 0;
        case -135: return 1;
        case -180: return 2;
        case -225: return 3;
        case -270: return 4;
        case -315: return 5;
        case 0:
        case -360: return 6;
        case -45: return 7;
        default: return std::nullopt;
    }
}

int LuckyWheelRules::AwardIndex(float angle) {
    if (const std::optional<int> piece = PieceAtAngle(angle)) return *piece;
    Log::Error("There is no reward for this angle, please check angles");
    return 0;
}

GUIRewarding_Showing LuckyWheelRules::RewardOf(const LuckyWheelPiece& piece) {
    GUIRewarding_Showing reward;
    auto booster = [&](BubbleType type) { reward.boosterRewards.push_back({type, piece.rewardAmount}); };
    switch (piece.rewardCategory) {
        case LuckyWheelReward::Coin: reward.coinAmount = piece.rewardAmount; break;
        case LuckyWheelReward::BoosterBomb: booster(BubbleType::Bomb); break;
        case LuckyWheelReward::BoosterFireball: booster(BubbleType::Fireball); break;
        case LuckyWheelReward::BoosterRainbow: booster(BubbleType::Rainbow); break;
        case LuckyWheelReward::BoosterLightning: booster(BubbleType::Lightning); break;
        case LuckyWheelReward::None: break;
    }
    return reward;
}

}  // namespace Tolva::Glimmer
