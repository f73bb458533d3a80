// glimmer-sim wheel over a thousand seeds: drawn uniformly every piece is won and is the one the
// wheel stops on; with chance control each piece is won as often as its threshold says, within
// sampling error.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/LuckyWheelPieces.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer {
namespace {

constexpr int SEEDS = 1000;

// Each seed's printed object, the seeds shared among a few workers.
std::vector<nlohmann::json> SpinEverySeed(const std::vector<std::string>& extra) {
    std::vector<nlohmann::json> results(SEEDS);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < SEEDS; i = next++) {
            std::vector<std::string> args{GLIMMER_SIM, "wheel", "--seed", std::to_string(i + 1), "--coins", "50"};
            args.insert(args.end(), extra.begin(), extra.end());
            Testing::ChildProcess sim(args);
            if (!sim.pStarted() || sim.WaitForExit(60) != 0) continue;
            results[static_cast<size_t>(i)] = nlohmann::json::parse(sim.pOutput(), nullptr, false);
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    return results;
}

TEST(LuckyWheelSeeds, DrawnUniformlyEveryPieceIsWonAndIsTheOneTheWheelStopsOn) {
    const std::vector<nlohmann::json> spins = SpinEverySeed({});
    std::array<int, LUCKY_WHEEL_PIECE_COUNT> won{};
    for (size_t i = 0; i < spins.size(); ++i) {
        const nlohmann::json& s = spins[i];
        ASSERT_TRUE(s.is_object() && s["piece"].is_number_integer()) << "seed " << i + 1 << ": " << s.dump();
        const int piece = s["piece"];
        ASSERT_EQ(s["index"], piece) << "seed " << i + 1;
        ++won[static_cast<size_t>(piece)];
        const LuckyWheelPiece& expected = DEFAULT_LUCKY_WHEEL_PIECES[static_cast<size_t>(piece)];
        const int coinPrize = expected.rewardCategory == LuckyWheelReward::Coin ? expected.rewardAmount : 0;
        EXPECT_EQ(s["reward"]["coins"], coinPrize) << "seed " << i + 1;
        EXPECT_EQ(s["coins"], coinPrize) << "seed " << i + 1 << ": all 50 paid, the prize kept";
    }
    // 125 expected each; sigma about 10.5.
    for (size_t p = 0; p < won.size(); ++p) {
        EXPECT_GT(won[p], 72) << "piece " << p;
        EXPECT_LT(won[p], 178) << "piece " << p;
    }
}

TEST(LuckyWheelSeeds, WithChanceControlEachPieceIsWonAsOftenAsItsThresholdSays) {
    const std::array<int, 8> chances{10, 30, 50, 70, 85, 95, 100, 100};
    const std::vector<nlohmann::json> spins = SpinEverySeed({"--chances", "10,30,50,70,85,95,100,100"});
    std::array<int, LUCKY_WHEEL_PIECE_COUNT> won{};
    for (size_t i = 0; i < spins.size(); ++i) {
        ASSERT_TRUE(spins[i].is_object() && spins[i]["piece"].is_number_integer()) << "seed " << i + 1;
        ++won[static_cast<size_t>(spins[i]["piece"].get<int>())];
    }
    // A draw r in 0 ... 99 wins the first piece whose threshold is r or more.
    int below = -1;
    for (size_t p = 0; p < won.size(); ++p) {
        const double share = std::max(0, chances[p] - below) / 100.0;
        below = std::max(below, chances[p]);
        const double mean = SEEDS * share, sigma = std::sqrt(SEEDS * share * (1 - share));
        EXPECT_NEAR(won[p], mean, 4.5 * sigma + 0.5) << "piece " << p << " (share " << share << ")";
    }
    EXPECT_EQ(won[7], 0) << "the last threshold equals the one before it";
}

}  // namespace
}  // namespace Tolva::Glimmer
