// A long line cut in two at the space nearest its middle; a short one, or one without a space, kept whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/scene/UiBuilding.h"

namespace Tolva::Platform {
namespace {

TEST(SplitInTwoLines, CutsALongLineAtTheSpaceNearestItsMiddle) {
    struct Case {
        std::string text;
        size_t maxChars;
        std::pair<std::string, std::string> lines;
    };
    const Case cases[] = {
        {"Tap to pop bubbles!", 30, {"Tap to pop bubbles!", ""}},
        {"Two chains: break them one at a time.", 20, {"Two chains: break", "them one at a time."}},
        {"aaaa bb c dddddddddd", 10, {"aaaa bb c", "dddddddddd"}},
        {"Unbreakable!", 5, {"Unbreakable!", ""}},
        {"exactly ten", 11, {"exactly ten", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitInTwoLines(c.text, c.maxChars), c.lines) << c.text;
}

}  // namespace
}  // namespace Tolva::Platform
