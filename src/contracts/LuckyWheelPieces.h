#pragma once
// The lucky wheel's eight pieces: what each one gives and its chance threshold. The remote
// settings may replace them (services/remote); the wheel's popup shows and awards them.
#include <array>
#include <cstddef>

namespace Tolva::Glimmer {

// What a piece gives. The values are the remote settings' "category" numbers.
enum class LuckyWheelReward : int {
    None = 0,
    Coin = 1,
    BoosterBomb = 2,
    BoosterFireball = 3,
    BoosterRainbow = 4,
    BoosterLightning = 5,
};

// One piece. `rewardChance` (0 ... 100) is a cumulative threshold: with chance control, a draw r
// in 0 ... 99 wins the first piece whose threshold is r or more (piece 0 when none is).
struct LuckyWheelPiece {
    LuckyWheelReward rewardCategory = LuckyWheelReward::None;
    int rewardAmount = 0;
    int rewardChance = 0;
};

inline constexpr size_t LUCKY_WHEEL_PIECE_COUNT = 8;
using LuckyWheelPieces = std::array<LuckyWheelPiece, LUCKY_WHEEL_PIECE_COUNT>;

// The wheel as shipped: small coin prizes often, boosters now and then, 300 coins rarely.
// Shares with chance control: 25, 15, 20, 10, 12, 8, 3 and 7 %.
inline constexpr LuckyWheelPieces DEFAULT_LUCKY_WHEEL_PIECES{{
    {LuckyWheelReward::Coin, 25, 24},
    {LuckyWheelReward::BoosterBomb, 1, 39},
    {LuckyWheelReward::Coin, 50, 59},
    {LuckyWheelReward::BoosterFireball, 1, 69},
    {LuckyWheelReward::Coin, 100, 81},
    {LuckyWheelReward::BoosterRainbow, 1, 89},
    {LuckyWheelReward::Coin, 300, 92},
    {LuckyWheelReward::BoosterLightning, 1, 99},
}};

}  // namespace Tolva::Glimmer
