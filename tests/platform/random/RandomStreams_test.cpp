#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/random/RandomStreams.h"
#include "platform/support/RandomDraws.h"

namespace Tolva::Platform {
namespace {

// A stream's numbers depend on the seed and its name only: not on the draws made from other
// streams before or between them, nor on the order the streams were first asked for.
TEST(RandomStreams, AStreamsNumbersDependOnlyOnTheSeedAndItsName) {
    RandomStreams quiet(42);
    const std::vector<uint64_t> alone = Draw(quiet.Of("colours"), 8);

    RandomStreams busy(42);
    Draw(busy.Of("animations"), 100);
    std::vector<uint64_t> interleaved;
    for (int i = 0; i < 8; ++i) {
        interleaved.push_back(busy.Of("colours").NextU64());
        Draw(busy.Of("animations"), 3);
    }
    EXPECT_EQ(interleaved, alone);

    // A model of the game without the app makes the same numbers from the seed.
    Random outside(RandomStreams::SeedOf(42, "colours"));
    EXPECT_EQ(Draw(outside, 8), alone);
}

TEST(RandomStreams, AStreamIsOneObjectThatGoesOnWhereItLeftOff) {
    RandomStreams streams(7);
    Random& first = streams.Of("colours");
    const uint64_t a = first.NextU64();
    Random& again = streams.Of(std::string("colo") + "urs");
    EXPECT_EQ(&again, &first);
    Random fresh(RandomStreams::SeedOf(7, "colours"));
    EXPECT_EQ(fresh.NextU64(), a);
    EXPECT_EQ(again.NextU64(), fresh.NextU64());
}

TEST(RandomStreams, OtherNamesOrOtherSeedsGiveOtherNumbers) {
    struct Case {
        uint64_t seed;
        const char* name;
    };
    const Case cases[] = {{1, "colours"}, {2, "colours"}, {1, "colour"}, {1, "colourt"}, {0, ""}, {1, ""}};
    std::vector<std::vector<uint64_t>> seen;
    for (const Case& c : cases) {
        RandomStreams streams(c.seed);
        seen.push_back(Draw(streams.Of(c.name), 4));
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
    // Nor the app's shared generator's, seeded with the same seed.
    Random shared(1);
    EXPECT_NE(Draw(shared, 4), seen[0]);
}

}  // namespace
}  // namespace Tolva::Platform
