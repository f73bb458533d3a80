/*
 * Looks a colour up by its exact, case-sensitive name and joins the names into one list, both by
 * walking BUBBLE_COLORS.
 */
#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

std::optional<BubbleColor> BubbleColorNamed(std::string_view name) {
    for (const BubbleColorRow& row : BUBBLE_COLORS)
        if (name == row.name) return row.color;
    return std::nullopt;
}

std::string BubbleColorNames(std::string_view separator, std::string_view lastSeparator) {
    std::string out;
    for (int i = 0; i < BUBBLE_COLOR_COUNT; ++i) {
        // The last gap takes lastSeparator, so "a, b or c" is possible.
        if (i > 0) out += i + 1 == BUBBLE_COLOR_COUNT ? lastSeparator : separator;
        out += BUBBLE_COLORS[static_cast<size_t>(i)].name;
    }
    return out;
}

}  // namespace Tolva::Glimmer
