// Where a popup's message breaks onto its second line: the longer line as short as it can be, a
// sentence's end when it costs a few characters at most.
#include <gtest/gtest.h>

#include "popups/StarChestPopups.h"

namespace Tolva::Glimmer {
namespace {

TEST(TwoLineText, TheLongerLineIsKeptShortAndASentenceEndWinsWhenItCostsLittle) {
    const struct {
        const char* text;
        const char* first;
        const char* second;
    } cases[] = {
        {"Beat levels to earn coins!", "Beat levels to earn coins!", ""},
        // The sentence's end would leave a line 12 characters longer than the most even split.
        {"The Piggy Bank is Full. Break Piggy Bank to get all coins you collected!", "The Piggy Bank is Full. Break Piggy",
         "Bank to get all coins you collected!"},
        {"Beat levels to earn coins! Fill the Piggy Bank to break it", "Beat levels to earn coins!",
         "Fill the Piggy Bank to break it"},
        // A sentence's end too near an edge loses to the middle.
        {"Ok. Collect twenty stars to open the star chest on the map", "Ok. Collect twenty stars to",
         "open the star chest on the map"},
        {"Averyveryverylongwordwithoutanyspaceatallinit", "Averyveryverylongwordwithoutanyspaceatallinit", ""},
    };
    for (const auto& c : cases) {
        const auto [first, second] = TwoLineText::Split(c.text);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
