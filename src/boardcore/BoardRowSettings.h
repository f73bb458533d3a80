#pragma once
// Editor values of the cannon's layout that the board's calculations read: how
// many rows of the board are on screen at most (what a rainbow can reach) and
// how many lowest rows are kept in view (where water and ice are awake).
namespace Tolva::Glimmer {

struct BoardRowSettings {
    int minDisplayBubbleRows = 8;   // the lowest rows in which spreading sources are awake
    int maxDisplayBubbleRows = 12;  // the rows on screen, counted up from the lowest
};

}  // namespace Tolva::Glimmer
