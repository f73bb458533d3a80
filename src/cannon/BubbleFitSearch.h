#pragma once
// The search behind the cannon's "fit" colour: which colour, shot straight at one of nine angles,
// would make the biggest match on the board as it will be once the shot in flight has landed.
//
// For each colour (the caller gives them: the distinct colours of the board's lowest rows), a
// normal shot of that colour is traced from an origin at 50, 60, … 130 degrees; a trace that ends
// on a cell or roof collider gives its landing cell on the checking board, kept when it is a real
// cell no more than ten rows above the checking board's bottom. Each kept candidate is scored by
// the number of board actions that colour would cause in that cell; the best is the highest
// score, the earliest candidate (colour, then angle) on ties, and a best score of 0 is no fit.
//
// The traces run on the main thread (they use the aim handler's physics queries and buffers);
// the scores only read the checking board and may run on worker threads (from SERIAL_BELOW
// candidates on; the 54 a search makes at most are cheaper on the caller's thread), each
// evaluation with its own scratch, so the board must not change while Evaluate runs. The choice is made in candidate
// order afterwards, so a parallel evaluation chooses exactly what a serial one does.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/Board.h"
#include "cannon/CannonAimHandler.h"
#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// One candidate of the search: the shot in flight, the colour tried and the cell it would take.
struct BubbleFitData {
    int64_t bubbleId = -1;
    BubbleColor checkingColor = BubbleColor::Blue;
    int bubbleIndexInBoard = -1;
    bool operator==(const BubbleFitData&) const = default;
};

// What the search chose: the candidate's place in the list (-1 for none), its colour, cell and
// score. No fit (score 0) reports cell -1 and Blue.
struct BubbleFitChoice {
    int candidate = -1;
    BubbleColor color = BubbleColor::Blue;
    int cell = -1;
    int score = 0;
    bool pIsFit() const { return score > 0; }
    bool operator==(const BubbleFitChoice&) const = default;
};

class BubbleFitSearch {
public:
    static constexpr int NEAREST_ROWS = 5;   // the rows whose colours are tried
    static constexpr int FIRST_ANGLE = 50;   // degrees; 90 is straight up
    static constexpr int LAST_ANGLE = 130;
    static constexpr int ANGLE_STEP = 10;
    static constexpr int ROW_REACH = 10;     // rows above the checking board's bottom a cell may be in
    static constexpr double TOUCH_DISTANCE = 2;  // how far from the origin each trace aims
    static constexpr size_t INITIAL_CANDIDATES = 30;
    // A candidate's match count takes about 80 ns on any board (it floods one group), handing the
    // candidates to oneTBB's workers about 5 us: below this many, they are scored on the caller's
    // thread (bench/matching_bench: 54 candidates 4.2 us serially, 8.5 us on the workers).
    static constexpr size_t SERIAL_BELOW = 512;

    BubbleFitSearch(const Board& board, CannonAimHandler& aim, std::string bubbleColliderTag);

    // Where the traces start: the cannon as it will stand relative to the board once the board has
    // scrolled from `boardPosition` to `boardTarget`.
    static Tolva::Platform::Vec3 TraceOrigin(Tolva::Platform::Vec3 cannon, Tolva::Platform::Vec3 boardPosition,
                                             Tolva::Platform::Vec3 boardTarget) {
        return cannon + (boardPosition - boardTarget);
    }

    // Traces every colour at every angle from `origin` and keeps the candidates, in that order.
    void CollectCandidates(int64_t bubbleId, std::span<const BubbleColor> colors, Tolva::Platform::Vec3 origin);
    // Scores every candidate (on worker threads, or serially when `parallel` is false) and chooses.
    BubbleFitChoice Evaluate(bool parallel = true);

    const std::vector<BubbleColor>& pColors() const { return _colors; }  // the colours tried, in order
    const std::vector<BubbleFitData>& pCandidates() const { return _candidates; }
    const std::vector<int>& pAngles() const { return _angles; }  // each candidate's trace, degrees
    const std::vector<int>& pScores() const { return _scores; }  // each candidate's score, after Evaluate

private:
    const Board& _board;
    CannonAimHandler& _aim;
    std::string _bubbleColliderTag;
    std::vector<BubbleColor> _colors;
    std::vector<BubbleFitData> _candidates;
    std::vector<int> _angles;
    std::vector<int> _scores;
};

}  // namespace Tolva::Glimmer
