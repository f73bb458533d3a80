/*
 * Checks a seeded generator in two ways: by exact numbers for one seed, and by the limits and
 * spread of what its drawing methods return. Each test builds its own generator from a fixed seed,
 * so a run gives the same outcome every time and the statistical bounds cannot fail by chance.
 * Within a test the draws share one sequence, so adding, removing or reordering calls changes the
 * numbers that later checks see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "platform/support/RandomDraws.h"

namespace Tolva::Platform {
namespace {

// Pearson's statistic of observed bucket counts against an even spread.
double ChiSquare(const std::vector<int>& counts) {
    double total = 0;
    for (int c : counts) total += c;
    // Counts of 12 and 8 give an expected 10 and a result of 0.4 + 0.4 = 0.8. The counts must not
    // be empty or all zero, or the division gives NaN.
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

// Pinned so that any change to the generator, the seeding or the range
// mapping (which would change every seeded game) is a visible decision.
TEST(Random, GoldenSequenceForSeed12345) {
    Random random(12345);
    EXPECT_EQ(Draw(random, 6), (std::vector<uint64_t>{0xBE6A36374160D49BULL, 0x214AAA0637A688C6ULL,
                                                       0xF69D16DE9954D388ULL, 0x0C60048C4E96E033ULL,
                                                       0x8E2076AEED51C648ULL, 0x02BBCC1C1FC50F84ULL}));
    random.Reseed(12345);
    std::vector<int> ints;
    // Each int uses one draw, scaled by its size: 0xBE6A... is about 0.7438 of 2^64, so a span of
    // 100 gives 74. Below, the span of 10 gives 7, and -5 + 7 = 2.
    for (int i = 0; i < 12; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{74, 13, 96, 4, 55, 1, 15, 29, 38, 91, 78, 53}));
    random.Reseed(12345);
    ints.clear();
    for (int i = 0; i < 12; ++i) ints.push_back(random.Range(-5, 5));
    EXPECT_EQ(ints, (std::vector<int>{2, -4, 4, -5, 0, -5, -4, -3, -2, 4, 2, 0}));
    random.Reseed(12345);
    // The numerators are the top 24 bits of the first three draws above: 0xBE6A36 is 12479030.
    // Dividing by 2^24 - 1 lets the largest value be exactly 1.
    for (float expected : {12479030.0f / 16777215.0f, 2181802.0f / 16777215.0f, 16162070.0f / 16777215.0f})
        EXPECT_EQ(random.Value(), expected);
}

TEST(Random, SameSeedSameSequenceAndDistinctSeedsDiffer) {
    Random a(7), b(7);
    EXPECT_EQ(Draw(a, 100), Draw(b, 100));
    EXPECT_EQ(a.pSeed(), 7u);

    // b has already made 100 draws, so these are numbers 101 to 105; after the reseed, 100 draws
    // are skipped to reach the same place.
    const std::vector<uint64_t> fromStart = Draw(b, 5);
    b.Reseed(7);
    Draw(b, 100);
    EXPECT_EQ(Draw(b, 5), fromStart) << "Reseed starts the sequence again";

    std::set<uint64_t> firsts;
    const uint64_t seeds[] = {0, 1, 2, 3, 12345, 1ULL << 63, ~0ULL};
    for (uint64_t seed : seeds) {
        Random r(seed);
        firsts.insert(r.NextU64());
    }
    EXPECT_EQ(firsts.size(), std::size(seeds)) << "neighbouring seeds must not share a sequence";
}

TEST(Random, IntegerRangeIncludesMinAndExcludesMax) {
    struct Case {
        int min, max;
    };
    Random random(99);
    for (const Case c : {Case{0, 3}, Case{-5, 5}, Case{7, 8}, Case{-2, -1}, Case{1000, 1037}}) {
        std::set<int> seen;
        // The widest case has 37 values, so each is expected about 135 times and a missing one
        // means it cannot be reached.
        for (int i = 0; i < 5000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max) << "the maximum is never drawn";
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max << ": every value drawn";
    }
    // The widest span must not overflow on the way.
    bool negative = false, positive = false;
    // This span is 2^32 - 1, which does not fit in an int.
    for (int i = 0; i < 200; ++i) {
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);

    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(5, 2), 5) << "a reversed range gives its minimum";
    EXPECT_EQ(random.NextBelow(0), 0u);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    Random random(5);
    for (const Case c : {Case{0.0f, 1.0f}, Case{-3.5f, 2.25f}, Case{10.0f, 10.5f}, Case{2.0f, -2.0f},
                         Case{-FLT_MAX, FLT_MAX}, Case{1e-30f, 1.0001e-30f}}) {
        const float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        // Each starts at the opposite end, so the first draw replaces it.
        float smallest = high, largest = low;
        for (int i = 0; i < 20000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Spread over the range, not stuck at one end.
        EXPECT_LT(smallest, low + (high / 2 - low / 2) * 0.01f) << c.min << ".." << c.max;
        // Halving before subtracting keeps the width finite for -FLT_MAX..FLT_MAX. The margin is
        // 0.5% of the range, where about 100 of the 20000 draws should fall.
        EXPECT_GT(largest, high - (high / 2 - low / 2) * 0.01f) << c.min << ".." << c.max;
    }
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, RangesAreRoughlyUniform) {
    Random random(2024);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 100000; ++i) ++counts[static_cast<size_t>(random.Range(0, 10))];
    // 9 degrees of freedom: 27.9 is the 0.1% tail; the seed fixes the outcome.
    EXPECT_LT(ChiSquare(counts), 40.0);

    std::vector<int> floatCounts(8, 0);
    // The float range can return its maximum, and 8.0 would index past the last bucket without the
    // clamp.
    for (int i = 0; i < 80000; ++i) ++floatCounts[std::min(7, static_cast<int>(random.Range(0.0f, 8.0f)))];
    EXPECT_LT(ChiSquare(floatCounts), 40.0);

    // A bound of 3 * 2^62 shows modulo bias plainly (the lowest third would get
    // half the draws), which a correct mapping must not have.
    const uint64_t bound = 3ULL << 62;
    std::vector<int> thirds(3, 0);
    // Values below the bound have 0, 1 or 2 in their top two bits, which is the index of their
    // third. Biased counts of 15000, 7500 and 7500 would score 3750.
    for (int i = 0; i < 30000; ++i) ++thirds[static_cast<size_t>(random.NextBelow(bound) >> 62)];
    EXPECT_LT(ChiSquare(thirds), 30.0);
}

TEST(Random, Chance) {
    Random random(11);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_FALSE(random.Chance(0.0f));
        ASSERT_TRUE(random.Chance(1.0f));
        hits += random.Chance(0.25f) ? 1 : 0;
    }
    // The standard deviation is about 43, so the margin is more than four of them.
    EXPECT_NEAR(hits, 2500, 200);
}

TEST(Random, PickAndShuffle) {
    Random random(3);
    const std::vector<std::string> colours{"red", "green", "blue", "yellow"};
    std::map<std::string, int> picked;
    for (int i = 0; i < 4000; ++i) ++picked[random.Pick(colours)];
    // A colour never picked has no entry in the map, so the loop below would not notice it.
    ASSERT_EQ(picked.size(), colours.size());
    for (const auto& [colour, count] : picked) EXPECT_NEAR(count, 1000, 150) << colour;

    try {
        (void)random.Pick(std::vector<int>{});
        FAIL() << "picking from nothing must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
    }

    std::vector<int> order(20);
    for (int i = 0; i < 20; ++i) order[static_cast<size_t>(i)] = i;
    std::vector<int> shuffled = order;
    random.Shuffle(shuffled);
    EXPECT_NE(shuffled, order);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, order) << "a shuffle keeps every entry once";

    // Every position receives every value about equally often.
    std::array<std::array<int, 3>, 3> where{};
    // Each of the nine cells counts one value at one position, expected in a third of the 3000
    // shuffles.
    for (int i = 0; i < 3000; ++i) {
        std::vector<int> three{0, 1, 2};
        random.Shuffle(three);
        for (size_t p = 0; p < 3; ++p) ++where[p][static_cast<size_t>(three[p])];
    }
    for (const auto& position : where)
        for (int count : position) EXPECT_NEAR(count, 1000, 120);
}

}  // namespace
}  // namespace Tolva::Platform
