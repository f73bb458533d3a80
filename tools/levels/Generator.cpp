/*
 * Builds bubble boards by seeded random draws, so a level number and a sub-seed lead to the same
 * board on each run. MakeCandidate drives the work: ProfileOf turns the level number into targets,
 * FamilyOf picks an outline function, Paint colours the cells, and obstacles are then written over
 * coloured bubbles. One Rng runs through these steps, so the order and number of draws are part of
 * the result. GeneratorProblems judges the finished board, and a failing one is dropped rather
 * than repaired. The key functions and TwinIndex compare finished boards to find repeats, mirror
 * images included.
 */
#include "Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "Authored.h"
#include "HardLevels.h"
#include "LevelText.h"
#include "level/BubbleColors.h"
#include "platform/log/Format.h"
#include "play/LevelChecker.h"

namespace Tolva::Glimmer::Levels {

using namespace Tolva::Platform;

namespace {

// Positions along a row count in half cells, and x has the same parity as y: even rows hold the 11
// cells 0, 2 … 20, odd rows the 10 cells 1, 3 … 19. The middle is x = 10, or u = 5 in the outline
// functions. An odd count keeps the parity when a row is mirrored.
constexpr int COLUMNS = 21;
// Upper limit on cells, tested in MakeCandidate before painting and again by GeneratorProblems on
// the finished level. The lower limit below applies in MakeCandidate alone.
constexpr int MAX_CELLS = 250;
constexpr int MIN_CELLS = 36;

// SplitMix64: small, fast, the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t Next() {
        // The state moves on by a fixed step and the shifts and multiplications scramble a copy of
        // it. The arithmetic relies on unsigned wrap-around, so the type must stay uint64_t.
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 … n−1
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Both ends are included. A reversed range such as (3, 2) gives lo, and Below then makes no
    // draw, so the stream stays where it was.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // Keeps the top 53 bits and divides by 2^53, which a double holds exactly: the result runs
    // from 0 up to but not including 1, so Chance(0) fails and Chance(1) succeeds.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    bool Chance(double p) { return Unit() < p; }

private:
    uint64_t _state;
};

// Spreads level, sub-seed and GENERATOR_VERSION over 64 bits, so neighbouring levels get unrelated
// streams. A new GENERATOR_VERSION redraws the generated boards. Other callers pass large numbers
// such as 77777 or 55555 as `sub` to get streams of their own for episodes, pairs and family
// orders.
uint64_t SeedOf(int level, int sub) {
    Rng mix(static_cast<uint64_t>(level) * 1000003ull + static_cast<uint64_t>(sub) * 7919ull +
            static_cast<uint64_t>(GENERATOR_VERSION) * 0x1234567ull);
    return mix.Next();
}

using Cell = std::pair<int, int>;  // x, y
using CellSet = std::set<Cell>;


// In half-cell steps a neighbour in the same row is 2 away, one in the row above or below is 1
// away. The results may lie off the board, so callers look them up in their own cells first.
std::array<Cell, 6> Neighbours(int x, int y) {
    return {Cell{x - 1, y - 1}, Cell{x + 1, y - 1}, Cell{x + 2, y}, Cell{x + 1, y + 1}, Cell{x - 1, y + 1},
            Cell{x - 2, y}};
}

// Every lattice cell of `rows` rows for which `keep(u, y)` holds, u = x / 2 (0 … 10).
CellSet Mask(int rows, const std::function<bool(double, int)>& keep) {
    CellSet out;
    // Rows run top to bottom and cells left to right. Wall, Blobs and MirroredRandom draw random
    // numbers inside `keep`, so another order of visits would give other boards.
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < COLUMNS; x += 2)
            if (keep(x / 2.0, y)) out.insert({x, y});
    return out;
}

// x becomes 20 − x. As 20 is even, the parity of x stays, and a mirrored cell lands on the lattice
// again.
CellSet Mirror(const CellSet& cells) {
    CellSet out;
    for (auto [x, y] : cells) out.insert({COLUMNS - 1 - x, y});
    return out;
}

// The cells that hang from row 0 through other cells.
CellSet Connected(const CellSet& cells) {
    CellSet seen;
    std::deque<Cell> open;
    // Breadth-first search from the cells of row 0. With no cell in row 0 the queue starts empty
    // and the result is an empty set.
    for (const Cell& c : cells)
        if (c.second == 0) {
            seen.insert(c);
            open.push_back(c);
        }
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        // A cell is marked as seen when it is queued, not when it is taken out, so it enters the
        // queue once.
        for (const Cell& n : Neighbours(c.first, c.second))
            if (cells.contains(n) && seen.insert(n).second) open.push_back(n);
    }
    return seen;
}

// A plain function pointer rather than std::function, which lets the tables below be constexpr.
// `make` may return cells that hang from nothing, as MakeCandidate runs Connected on the result.
struct Family {
    const char* name;
    CellSet (*make)(Rng&, int rows);
};

CellSet Wall(Rng& r, int rows) {
    // Between 5 and 20 % holes. The test y < 2 comes first below, so the two top rows stay full
    // and use up no draws.
    const double holes = 0.05 + 0.15 * r.Unit();
    return Mask(rows, [&](double, int y) { return y < 2 || !r.Chance(holes); });
}
CellSet Pyramid(Rng& r, int rows) {
    const double slope = 0.3 + 0.5 * r.Unit();
    const double top = 1 + 3 * r.Unit();
    // The half-width grows with each row: with top 2 and slope 0.5, row 0 reaches 2 cells from the
    // middle and row 6 reaches 5, the full board.
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= top + y * slope; });
}
CellSet InvertedPyramid(Rng& r, int rows) {
    const double slope = 5.5 / rows * (0.6 + 0.5 * r.Unit());
    // The limit starts at 6.2, wider than the board's half-width of 5, so row 0 is full. With 10
    // rows and a slope of 0.55 the last row reaches 6.2 − 4.95 = 1.25 cells from the middle.
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= 5.6 - y * slope + 0.6; });
}
CellSet Vee(Rng& r, int rows) {
    const double slope = 0.4 + 0.5 * r.Unit();
    const int solid = r.Between(1, 3);
    // Below the solid rows a wedge is cut out of the middle and widens downwards. With slope 0.5,
    // row 8 loses the cells nearer than 4 − 1.2 = 2.8 to the middle.
    return Mask(rows, [&](double u, int y) { return y < solid || std::abs(u - 5) >= y * slope - 1.2; });
}
CellSet Pillars(Rng& r, int rows) {
    const double width = 1 + r.Between(1, 3);
    const double offset = r.Unit() * width;
    const int solid = r.Between(1, 2);
    return Mask(rows, [&](double u, int y) {
        // Every second strip of `width` cells stays. With width 2 and offset 0, u = 0 … 1.5 is
        // kept and u = 2 … 3.5 is left out; the offset slides the strips sideways. The solid rows
        // on top join the pillars.
        return y < solid || static_cast<int>(std::floor((u + offset) / width)) % 2 == 0;
    });
}
CellSet Chandeliers(Rng& r, int rows) {
    const int count = r.Between(2, 4);
    std::vector<std::pair<double, double>> lamps;
    // Spreads the lamps evenly and shifts each by up to one cell: two lamps start from 1 + 8 ·
    // 0.25 = 3 and 1 + 8 · 0.75 = 7.
    for (int i = 0; i < count; ++i)
        lamps.push_back({1 + (8.0 * (i + 0.5)) / count + r.Unit(), rows * (0.45 + 0.3 * r.Unit())});
    const double radius = 1.4 + 1.4 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        if (y == 0) return true;
        for (auto [lu, ly] : lamps) {
            // Cells are 1 apart in u and shift by 0.5 from row to row, so a window of 0.6 to each
            // side holds at least one cell in each row. A narrower one than 0.5 could miss a row
            // and let the lamp drop off.
            if (std::abs(u - lu) < 0.6 && y <= ly) return true;  // the stem
            // A row counts as 0.87 of a cell's width, close to the √3/2 between rows of a
            // hexagonal packing, so the disc looks round and not stretched. The other outline
            // functions use the same factor.
            const double du = u - lu, dy = (y - ly) * 0.87;
            if (du * du + dy * dy <= radius * radius) return true;
        }
        return false;
    });
}
CellSet Bands(Rng& r, int rows) {
    const int band = r.Between(2, 3), gap = 1;
    const double stem = r.Between(1, 9);
    return Mask(rows, [&](double u, int y) {
        // With band 2 the rows 2, 5, 8 … are gaps. Two stems at mirrored places cross them;
        // without these the lower bands would hang from nothing.
        const bool inGap = y % (band + gap) >= band;
        return !inGap || std::abs(u - stem) < 0.6 || std::abs(u - (10 - stem)) < 0.6;
    });
}
CellSet Rings(Rng& r, int rows) {
    const double cy = rows * (0.4 + 0.2 * r.Unit());
    const double inner = 1.5 + 1.5 * r.Unit(), outer = inner + 1.5 + 2 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double du = u - 5, dy = (y - cy) * 0.87, d = std::sqrt(du * du + dy * dy);
        // A ring with a small core in its middle. Where the core touches neither the ring nor the
        // top rows, Connected takes it out later.
        return y < 2 || (d >= inner && d <= outer) || d < inner * 0.4;
    });
}
CellSet Diamonds(Rng& r, int rows) {
    const double size = 1.5 + 1.5 * r.Unit();
    // Each tile is one cell wider than a diamond's two half-widths, which leaves a gap between
    // diamonds. cu and cy are the distances from the middle of the tile, and 0.7 stretches the
    // shape downwards.
    const double period = size * 2 + 1;
    return Mask(rows, [&](double u, int y) {
        const double cu = std::fmod(u + period, period) - period / 2;
        const double cy = std::fmod(y + period, period) - period / 2;
        return y < 1 || std::abs(cu) + std::abs(cy) * 0.7 <= size;
    });
}
CellSet Hourglass(Rng& r, int rows) {
    const double waist = 0.8 + 1.5 * r.Unit();
    const double mid = rows * (0.4 + 0.2 * r.Unit());
    // Reaches a half-width of waist + 5 in row 0, so the top row is full however narrow the waist
    // is.
    const double slope = 5.0 / std::max(1.0, mid);
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= waist + std::abs(y - mid) * slope; });
}
CellSet Zigzag(Rng& r, int rows) {
    const double amplitude = 1.5 + 2.5 * r.Unit(), period = 3 + r.Below(5), width = 1.5 + 1.5 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        // A triangle wave: phase runs from 0 to 2 and the centre swings from 5 − amplitude to 5 +
        // amplitude and back. With period 4 it is at the left end in row 0, in the middle in row 2
        // and at the right end in row 4. A narrower mirrored strip crosses it.
        const double phase = std::fmod(y / period, 2.0);
        const double centre = 5 + amplitude * (phase < 1 ? phase * 2 - 1 : 3 - phase * 2);
        return y < 1 || std::abs(u - centre) <= width || std::abs(u - (10 - centre)) <= width * 0.6;
    });
}
CellSet Arches(Rng& r, int rows) {
    const double a = 3 + 2.5 * r.Unit(), b = rows * (0.5 + 0.4 * r.Unit()), thick = 0.25 + 0.3 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        // e is 1 on an ellipse around the middle of row 0 with half-axes a and b. Cells near 1
        // form the arch, and those beyond 2.2 fill the outer corners.
        const double e = (u - 5) * (u - 5) / (a * a) + y * y / (b * b);
        return y < 1 || (e >= 1 - thick && e <= 1 + thick * 1.5) || e > 2.2;
    });
}
CellSet Glyphs(Rng& r, int rows) {
    // 3 × 5 digit masks, two digits side by side, scaled to the board.
    static constexpr std::array<const char*, 10> DIGITS = {"111101101101111", "010110010010111", "111001111100111",
                                                           "111001111001111", "101101111001001", "111100111001111",
                                                           "111100111101111", "111001010010010", "111101111101111",
                                                           "111101111001111"};
    const int a = r.Below(10), b = r.Below(10);
    const double scaleY = std::max(1.0, (rows - 1) / 5.0);
    return Mask(rows, [&](double u, int y) {
        if (y == 0) return true;
        // Row 0 is a full bar that holds the digits, so digit rows count from row 1. With 11 rows
        // the scale is 2, and rows 1 and 2 both show the top line of a digit.
        const int gy = static_cast<int>((y - 1) / scaleY);
        if (gy > 4) return false;
        // Splits the width into eight columns: 0 to 2 for the first digit, 3 as a gap, 4 to 6 for
        // the second, 7 as a margin. For u = 6, 48 / 11 gives column 4, the left column of the
        // second digit.
        const int gx = static_cast<int>(std::floor(u * 8 / 11.0));
        if (gx == 3 || gx == 7 || gx < 0) return false;
        const int digit = gx < 3 ? a : b, col = gx < 3 ? gx : gx - 4;
        return col >= 0 && col < 3 && DIGITS[static_cast<size_t>(digit)][gy * 3 + col] == '1';
    });
}
CellSet Islands(Rng& r, int rows) {
    const int count = r.Between(2, 5);
    std::vector<std::array<double, 3>> islands;
    for (int i = 0; i < count; ++i)
        islands.push_back({r.Unit() * 10, 2 + r.Unit() * (rows - 3), 1 + r.Unit() * 1.8});
    return Mask(rows, [&](double u, int y) {
        // The two top rows have a hole where the whole part of u is 1, 4, 7 or 10. Stems and
        // islands can fill those holes, since their test follows.
        if (y < 2 && static_cast<int>(u) % 3 != 1) return true;
        for (auto [iu, iy, rad] : islands) {
            if (std::abs(u - iu) < 0.6 && y <= iy) return true;
            const double du = u - iu, dy = (y - iy) * 0.87;
            if (du * du + dy * dy <= rad * rad) return true;
        }
        return false;
    });
}
CellSet Cage(Rng& r, int rows) {
    const double left = 1 + r.Unit() * 2, right = 9 - r.Unit() * 2;
    const int top = r.Between(1, 2), bottom = std::max(top + 3, rows - 1 - r.Below(2));
    return Mask(rows, [&](double u, int y) {
        if (y < top) return true;
        if (y > bottom) return false;
        // Two side bars, a floor, and a block inside that starts two rows under the solid top. The
        // block stays clear of the bars and hangs from the floor alone, so it falls once the floor
        // is lost.
        return u <= left + 0.6 || u >= right - 0.6 || y == bottom || (u > left + 1.4 && u < right - 1.4 && y > top + 1);
    });
}
CellSet Blobs(Rng& r, int rows) {
    CellSet cells = Mask(rows, [&](double, int y) { return y == 0 || r.Chance(0.58); });
    // Three passes of a cellular automaton smooth the noise: an empty cell fills with 4 or more
    // neighbours, a filled one stays with 2 or more. Each pass writes to `next`, so it reads
    // nothing but the state before it. Row 0 stays full to hold the rest.
    for (int step = 0; step < 3; ++step) {
        CellSet next;
        for (int y = 0; y < rows; ++y)
            for (int x = y % 2; x < COLUMNS; x += 2) {
                int n = 0;
                for (const Cell& c : Neighbours(x, y)) n += cells.contains(c) ? 1 : 0;
                const bool alive = cells.contains({x, y});
                if (y == 0 || n >= 4 || (alive && n >= 2)) next.insert({x, y});
            }
        cells = std::move(next);
    }
    return cells;
}
CellSet MirroredRandom(Rng& r, int rows) {
    const double fill = 0.55 + 0.3 * r.Unit();
    // Covers the middle column too, so the two halves overlap there and join without a gap.
    CellSet left = Mask(rows, [&](double u, int y) { return u <= 5 && (y == 0 || r.Chance(fill)); });
    CellSet both = Mirror(left);
    both.insert(left.begin(), left.end());
    return both;
}

// Families that join after the first obstacles are all introduced, so later episodes keep
// showing outlines the player has not met yet.
CellSet Heart(Rng& r, int rows) {
    const double lobe = 2.2 + 0.8 * r.Unit(), lobeY = 1.5 + r.Unit(), tip = rows - 1 - r.Below(2);
    return Mask(rows, [&](double u, int y) {
        if (y == 0) return true;
        const double du = std::abs(u - 5), dy = (y - lobeY) * 0.87;
        if ((du - lobe) * (du - lobe) + dy * dy <= lobe * lobe * 0.9) return true;
        // Below the lobes the half-width shrinks in a straight line from 2 · lobe at lobeY to 0 at
        // the tip. On a short board tip and lobeY can be closer than 1, and the max keeps the
        // divisor from getting small.
        return y >= lobeY && du <= 2 * lobe * (tip - y) / std::max(1.0, tip - lobeY);
    });
}
CellSet Fringe(Rng& r, int rows) {
    const int solid = r.Between(2, 3);
    const double spacing = 2 + r.Below(2);
    std::array<int, 6> lengths{};
    // One length per distance from the middle, so the teeth left and right of it match. It lies
    // between solid + 1 and rows as long as the board has more rows than solid ones.
    for (int& l : lengths) l = solid + r.Between(1, std::max(1, rows - solid));
    return Mask(rows, [&](double u, int y) {
        if (y < solid) return true;
        const double du = std::abs(u - 5);
        const int tooth = static_cast<int>(std::lround(du / spacing));
        return std::abs(du - tooth * spacing) < 0.6 && y < lengths[static_cast<size_t>(std::min(tooth, 5))];
    });
}
CellSet Arrow(Rng& r, int rows) {
    const double shaft = 0.6 + r.Below(2), head = rows * (0.35 + 0.2 * r.Unit()), spread = 0.6 + 0.4 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double du = std::abs(u - 5);
        if (y < 2) return true;
        if (du <= shaft) return true;
        // Two slanted barbs, 2.2 cells thick, that run together at the bottom: the outer edge
        // comes closer to the middle with each row. With spread 1 it is 1.4 cells from the shaft's
        // centre in the last row.
        return y >= head && du <= (rows - y) * spread * 1.4 && du >= (rows - y) * spread * 1.4 - 2.2;
    });
}
CellSet Tree(Rng& r, int rows) {
    const int every = r.Between(2, 3);
    const double reach = 2.5 + 2.5 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double du = std::abs(u - 5);
        if (y == 0 || du < 0.6) return true;
        // Branches stand in row 1 and each `every` rows after it. In the rows between, only the
        // trunk and the cells at the branch ends stay, and these hang from the branch above like
        // ornaments.
        const int branch = (y - 1) % every;
        const double length = reach * (0.5 + 0.5 * y / rows);
        return branch == 0 ? du <= length : du >= length - 0.6 && du <= length;
    });
}
CellSet Waves(Rng& r, int rows) {
    const double base = rows * (0.45 + 0.2 * r.Unit()), amplitude = 1 + 2 * r.Unit(), freq = 0.6 + 0.6 * r.Unit();
    // The lower edge follows a cosine of the distance from the middle, so the board is deepest at
    // the centre and both sides match.
    return Mask(rows, [&](double u, int y) { return y < base + amplitude * std::cos(std::abs(u - 5) * freq); });
}
CellSet Bridge(Rng& r, int rows) {
    const double tower = 1 + r.Below(2), deck = r.Between(2, 3), arch = 2.5 + 1.5 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double du = std::abs(u - 5);
        if (y < deck) return du <= 5 - arch * 0.5 || y == 0 || du < 1;
        if (du >= 5 - tower) return true;
        // A rope that sags to deck + arch in the middle and meets the deck 4 cells to either side.
        // Beyond that the root would be of a negative number (1 − 25/16 at the rim), so it is held
        // at 0.
        const double under = deck + arch * std::sqrt(std::max(0.0, 1 - du * du / 16.0));
        return y <= under && y >= under - 1.2;
    });
}
CellSet Net(Rng& r, int rows) {
    const int period = 4 + 2 * r.Below(2);
    const int phase = r.Below(period);
    return Mask(rows, [&](double u, int y) {
        const int x = static_cast<int>(std::lround(u * 2));
        // C++ keeps the sign of a negative left operand in %, so x − y is first raised by 100
        // periods; the remainder then falls in 0 … period − 1.
        const int a = ((x + y + phase) % period + period) % period, b = ((x - y + phase + 100 * period) % period);
        return y == 0 || a == 0 || b == 0;
    });
}
CellSet Butterfly(Rng& r, int rows) {
    const double wing = 2.2 + 1.2 * r.Unit(), tilt = 0.3 + 0.3 * r.Unit(), cy = rows * (0.35 + 0.15 * r.Unit());
    return Mask(rows, [&](double u, int y) {
        const double du = std::abs(u - 5);
        if (y == 0 || du < 0.6) return true;
        // Two tilted discs on each side, the lower one 1.4 wing lengths under the upper. Adding dx
        // · tilt to dy slants them, and du gives both sides the same shape.
        for (const double sy : {cy, cy + wing * 1.4}) {
            const double dx = du - wing, dy = (y - sy) * 0.87 + dx * tilt;
            if (dx * dx + dy * dy * 1.6 <= wing * wing) return true;
        }
        return false;
    });
}

// FamilyOf picks by position in this list, so reordering it or adding an entry changes the family
// of many levels. A late family can be added without touching the levels before its first one. The
// name reaches Candidate::family, and MakeCandidate also tests for "glyphs" by name.
constexpr std::array<Family, 16> FAMILIES = {{{"wall", Wall},
                                              {"pyramid", Pyramid},
                                              {"inverted-pyramid", InvertedPyramid},
                                              {"vee", Vee},
                                              {"pillars", Pillars},
                                              {"chandeliers", Chandeliers},
                                              {"bands", Bands},
                                              {"rings", Rings},
                                              {"diamonds", Diamonds},
                                              {"hourglass", Hourglass},
                                              {"zigzag", Zigzag},
                                              {"arches", Arches},
                                              {"glyphs", Glyphs},
                                              {"islands", Islands},
                                              {"cage", Cage},
                                              {"blobs", Blobs}}};
struct LateFamily {
    Family family;
    int from;  // the first level that may take it; that level shows it
};
constexpr std::array<LateFamily, 8> LATE_FAMILIES = {{{{"heart", Heart}, 47},
                                                      {{"fringe", Fringe}, 70},
                                                      {{"arrow", Arrow}, 100},
                                                      {{"tree", Tree}, 140},
                                                      {{"waves", Waves}, 200},
                                                      {{"bridge", Bridge}, 280},
                                                      {{"net", Net}, 380},
                                                      {{"butterfly", Butterfly}, 500}}};
constexpr Family MIRRORED = {"mirrored-random", MirroredRandom};

// The family of a level: the families open by then in a fixed shuffle per block as long as the
// list, so no family comes three levels running; a new family's first level shows it.
const Family& FamilyOf(int level, int sub) {
    // Holds pointers into the constexpr tables, so the returned reference stays valid after the
    // vector is gone.
    std::vector<const Family*> open;
    for (const Family& f : FAMILIES) open.push_back(&f);
    for (const LateFamily& f : LATE_FAMILIES) {
        // The first four sub-seeds of such a level insist on the new family. From the fifth on it
        // competes with the others, so a level whose new outline fails can still get a board.
        if (f.from == level && sub < 4) return f.family;
        if (f.from <= level) open.push_back(&f.family);
    }
    if ((level + sub) % 17 == 0) return MIRRORED;
    const int k = static_cast<int>(open.size());
    // Levels count from 13 here. A lower level would make i negative, and with it the remainder
    // below, so it must not get this far; MakeCandidate returns authored levels earlier.
    const int i = level - 13;
    std::vector<int> order(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) order[static_cast<size_t>(j)] = j;
    // Seeded by the block, not the level, so the levels of one block rebuild the same shuffled
    // order. Level 30 with 16 families open has i = 17: block 1, place 1. Sub-seed 2 moves on to
    // place 3, so retries walk through other families.
    Rng r(SeedOf(i / k, 99991 + k));
    for (int j = k - 1; j > 0; --j) std::swap(order[static_cast<size_t>(j)], order[static_cast<size_t>(r.Below(j + 1))]);
    return *open[static_cast<size_t>(order[static_cast<size_t>((i % k + sub) % k)])];
}

// Reads the row without a null test, so `c` must be a colour with a row in the table; the caller
// below passes one from the palette.
BubbleType SniperOf(BubbleColor c) { return ColorRowOf(c)->sniper; }

// Ice is a shield on a coloured bubble and not a type, so this is false for it. Code that follows
// chains of permanent cells has to test for ice as well.
bool IsPermanent(BubbleType t) { return t != BubbleType::Color; }

Cell MirrorOf(const Cell& c) { return {COLUMNS - 1 - c.first, c.second}; }

// One direction is enough, since mirroring twice gives the same cell back. An empty set counts as
// symmetric.
bool IsSymmetric(const CellSet& cells) {
    for (const Cell& c : cells)
        if (!cells.contains(MirrorOf(c))) return false;
    return true;
}

template <typename T>
void Shuffle(std::vector<T>& v, Rng& r) {
    // Fisher-Yates from the back with the file's own Rng. std::shuffle leaves the use of the
    // random numbers to the library, so boards could differ from one platform to the next.
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(r.Below(i + 1))]);
}

// The colours of a level: as many as the profile asks, never slime's green when slime may come,
// and never blue, dark blue and violet together before THREE_BLUES_FROM.
std::vector<BubbleColor> PaletteOf(Rng& r, int count, int level) {
    std::vector<int> all = {0, 1, 2, 3, 4, 5};
    // Draws again until the three blues are not together. `count` must be at most 6, and at most 5
    // before THREE_BLUES_FROM: with six colours there the loop would not end. ProfileOf keeps to
    // that limit.
    for (;;) {
        Shuffle(all, r);
        std::vector<BubbleColor> out;
        for (int i = 0; i < count; ++i) out.push_back(static_cast<BubbleColor>(all[static_cast<size_t>(i)]));
        const auto has = [&](BubbleColor c) { return std::find(out.begin(), out.end(), c) != out.end(); };
        if (level >= THREE_BLUES_FROM || !(has(BubbleColor::Blue) && has(BubbleColor::DarkBlue) && has(BubbleColor::Violet)))
            return out;
    }
}

// Colour schemes that a person reads as made: groups of one colour, mirrored when the outline
// is, rings round a centre, stripes across, down or in chevrons, blocks. `breakup` is the share
// of cells (mirrored pairs together) repainted at random: the difficulty knob of a pattern.
std::map<Cell, BubbleColor> Paint(Rng& r, const CellSet& cells, const std::vector<BubbleColor>& palette, const Profile& p,
                                  std::string& scheme) {
    const bool symmetric = IsSymmetric(cells);
    const int k = static_cast<int>(palette.size());
    std::map<Cell, BubbleColor> colour;
    // Colours a cell and, on a symmetric outline, its mirror image. A cell in the middle column is
    // its own image.
    auto set = [&](const Cell& c, BubbleColor col) {
        colour[c] = col;
        if (symmetric) colour[MirrorOf(c)] = col;
    };
    // Four in ten boards get grown groups; the rest share rings, stripes, columns and chevrons at
    // one in ten each and blocks at two in ten, as "blocks" is listed twice.
    const int choice = r.Below(10);
    if (choice < 4) {
        scheme = symmetric ? "mirrored-groups" : "groups";
        // Flood-grown groups; on a symmetric outline grown on the left half and mirrored.
        std::vector<Cell> starts(cells.begin(), cells.end());
        Shuffle(starts, r);
        BubbleColor last = BubbleColor::None;
        for (const Cell& start : starts) {
            // Skips what an earlier group covered. On a symmetric outline the right half needs no
            // start of its own, since `set` fills it from the left.
            if (colour.contains(start) || (symmetric && start.first > COLUMNS / 2)) continue;
            BubbleColor c = palette[static_cast<size_t>(r.Below(k))];
            // A draw that repeats the last group's colour moves to the next palette entry,
            // wrapping at the end, so two groups grown in a row differ when there are two colours
            // or more.
            if (c == last && k > 1) c = palette[(static_cast<size_t>(std::find(palette.begin(), palette.end(), c) - palette.begin()) + 1) % palette.size()];
            last = c;
            const int size = r.Between(p.clusterMin, p.clusterMax);
            std::deque<Cell> open{start};
            int placed = 0;
            while (!open.empty() && placed < size) {
                const Cell at = open.front();
                open.pop_front();
                // Cells are marked when coloured, not when queued, so one can wait in the queue
                // twice; the second copy is dropped here.
                if (colour.contains(at)) continue;
                set(at, c);
                // A mirrored pair counts as two cells, so a size of 6 may be three on each side.
                // An odd size can be passed by one, and a group hemmed in by others ends up
                // smaller.
                placed += symmetric && at.first != COLUMNS / 2 ? 2 : 1;
                std::array<Cell, 6> next = Neighbours(at.first, at.second);
                // Shuffles the directions so groups grow in uneven shapes and not in the same
                // hexagon each time.
                for (int i = 5; i > 0; --i) std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(r.Below(i + 1))]);
                for (const Cell& n : next)
                    if (cells.contains(n) && !colour.contains(n) && (!symmetric || n.first <= COLUMNS / 2)) open.push_back(n);
            }
        }
    } else {
        std::vector<BubbleColor> order = palette;
        Shuffle(order, r);
        const double cy = r.Unit() * 4;
        const int h = r.Between(1, 2 + (p.clusterMax >= 6 ? 1 : 0));
        const double w = 1.5 + r.Below(3);
        const int kind = choice - 4;  // rings, stripes, columns, chevrons, blocks, blocks
        static constexpr std::array<const char*, 6> NAMES = {"rings", "stripes", "columns", "chevrons", "blocks", "blocks"};
        scheme = NAMES[static_cast<size_t>(kind)];
        for (const Cell& c : cells) {
            // On a symmetric outline the bands go by the distance from the middle, so both halves
            // get the same colours without a separate mirroring step.
            const double u = c.first / 2.0, du = symmetric ? std::abs(u - 5) : u;
            int band = 0;
            // Each kind turns a position into a band number of 0 or more. With h = 2, stripes put
            // rows 0 and 1 in band 0 and rows 2 and 3 in band 1. The bands then go through the
            // shuffled colours and start over after k of them.
            switch (kind) {
                case 0: band = static_cast<int>(std::sqrt((u - 5) * (u - 5) + (c.second - cy) * (c.second - cy) * 0.75) / (w * 0.8)); break;
                case 1: band = c.second / h; break;
                case 2: band = static_cast<int>(du / w); break;
                case 3: band = static_cast<int>((c.second + du * 0.8) / (h + 0.5)); break;
                default: band = c.second / (h + 1) + static_cast<int>(du / w); break;
            }
            colour[c] = order[static_cast<size_t>(band % k)];
        }
        // A long band of one colour is one shot's work: cut the bands into pieces every few cells.
        if (kind != 0) {
            std::vector<Cell> all(cells.begin(), cells.end());
            for (const Cell& c : all) {
                const double du = symmetric ? std::abs(c.first / 2.0 - 5) : c.first / 2.0;
                // Pieces are w + 1.5 wide: with w = 1.5, distances from 3 to just under 6 form
                // piece 1. Odd pieces in every second group of h rows move to the next colour in
                // the order. Columns and blocks pass through unchanged.
                const int piece = static_cast<int>(du / (w + 1.5));
                if ((kind == 1 || kind == 3) && piece % 2 == 1 && (c.second / h) % 2 == 0)
                    colour[c] = order[static_cast<size_t>((std::find(order.begin(), order.end(), colour[c]) - order.begin() + 1) % k)];
            }
        }
    }
    // Repaint a share of cells, mirrored pairs together.
    const double breakup = std::clamp(0.35 - 0.05 * p.clusterMax, 0.0, 0.25);
    for (const Cell& c : cells) {
        if (symmetric && c.first > COLUMNS / 2) continue;
        if (r.Chance(breakup)) set(c, palette[static_cast<size_t>(r.Below(k))]);
    }
    return colour;
}

}  // namespace

const char* ObstacleName(Obstacle o) {
    // Indexed by the value of Obstacle, as is the level table in IntroductionLevel, so both must
    // follow the order of that enum.
    static constexpr std::array<const char*, OBSTACLE_KINDS> NAMES = {
        "Chains", "Metal", "HalfColor", "DoubleChains", "Water", "Slime", "Diamond", "BlackHole", "Sniper", "Ice"};
    return NAMES[static_cast<size_t>(o)];
}

int IntroductionLevel(Obstacle o) {
    static constexpr std::array<int, OBSTACLE_KINDS> LEVELS = {6, 7, 10, 15, 19, 24, 28, 33, 41, 46};
    return LEVELS[static_cast<size_t>(o)];
}

std::optional<Obstacle> IntroducedAt(int level) {
    // Returns the first match, so two kinds must not share an introduction level; the second would
    // not be reported.
    for (int i = 0; i < OBSTACLE_KINDS; ++i)
        if (IntroductionLevel(static_cast<Obstacle>(i)) == level) return static_cast<Obstacle>(i);
    return std::nullopt;
}

std::vector<Obstacle> ObstaclesIn(const BoardData& level) {
    // The set drops repeats and sorts the kinds by enum value. One coloured bubble can add two
    // kinds, a half colour and a shield.
    std::set<int> kinds;
    for (const BoardData_Bubble& b : level.bubbles) {
        switch (b.bubbleType) {
            case BubbleType::Metal: kinds.insert(static_cast<int>(Obstacle::Metal)); break;
            case BubbleType::Diamond: kinds.insert(static_cast<int>(Obstacle::Diamond)); break;
            case BubbleType::BlackHole: kinds.insert(static_cast<int>(Obstacle::BlackHole)); break;
            case BubbleType::Color: break;
            // What is not named above counts as a sniper, since each colour has its own sniper
            // type. A new bubble type that is no sniper needs its own case.
            default: kinds.insert(static_cast<int>(Obstacle::Sniper));
        }
        if (b.bubbleType != BubbleType::Color) continue;
        if (b.halfColorType != HalfColorType::None) kinds.insert(static_cast<int>(Obstacle::HalfColor));
        switch (b.shieldType) {
            case ShieldType::Chains: kinds.insert(static_cast<int>(Obstacle::Chains)); break;
            case ShieldType::DoubleChains: kinds.insert(static_cast<int>(Obstacle::DoubleChains)); break;
            case ShieldType::Water: kinds.insert(static_cast<int>(Obstacle::Water)); break;
            case ShieldType::Slime: kinds.insert(static_cast<int>(Obstacle::Slime)); break;
            case ShieldType::Ice: kinds.insert(static_cast<int>(Obstacle::Ice)); break;
            default: break;
        }
    }
    std::vector<Obstacle> out;
    for (int k : kinds) out.push_back(static_cast<Obstacle>(k));
    return out;
}

double CurveWinRate(int level) {
    if (level <= 50) return 0.85;
    if (level >= 2000) return 0.45;
    // Falls in a straight line over the logarithm of the level and meets both constants at the
    // ends. Level 316 is about halfway on that scale, ln 6.32 / ln 40 ≈ 0.5, and gets 0.65.
    return 0.85 - 0.40 * std::log(level / 50.0) / std::log(2000.0 / 50.0);
}

namespace {

// Episodes of 8 to 12 levels from level 13 on: a breather opens each, the rest climbs; after the
// last hard level of the default list each episode ends on a peak instead.
struct Episode {
    // Covers the levels start … start + length − 1.
    int start = 13, length = 10;
};
Episode EpisodeOf(int level) {
    // Built once, on the first call, from fixed seeds, so the episode borders are the same in each
    // run. The loop goes on until an episode reaches LAST_LEVEL. Changing one length would move
    // the start of the episodes after it, and with them their breathers, peaks and featured pairs.
    static const std::vector<Episode> episodes = [] {
        std::vector<Episode> out;
        for (int start = 13, i = 0; start <= LAST_LEVEL; ++i) {
            Rng r(SeedOf(i, 77777));
            const int length = r.Between(8, 12);
            out.push_back({start, length});
            start += length;
        }
        return out;
    }();
    // The ends rise through the list, so the first match is the right episode. A level below 13
    // falls into the first one.
    for (const Episode& e : episodes)
        if (level < e.start + e.length) return e;
    return episodes.back();
}

// The obstacle pair an episode features: each episode from the last introduction on plays a
// combination of two kinds, walking through the pairs so each comes back now and then.
std::array<Obstacle, 2> FeaturedPair(int level) {
    static constexpr std::array<Obstacle, 9> KINDS = {Obstacle::Chains,  Obstacle::Metal,   Obstacle::HalfColor,
                                                      Obstacle::DoubleChains, Obstacle::Water, Obstacle::Slime,
                                                      Obstacle::Diamond, Obstacle::BlackHole, Obstacle::Sniper};
    const Episode e = EpisodeOf(level);
    // Seeded by the episode's first level, so its levels agree on one pair. Ice is not in the list
    // because MakeCandidate decides on it separately.
    Rng r(SeedOf(e.start, 55555));
    const int a = r.Below(static_cast<int>(KINDS.size()));
    // Steps 1 to 8 places on from a around the nine kinds, so b cannot equal a. With a = 7 and a
    // draw of 3, (7 + 1 + 3) % 9 gives 2.
    const int b = (a + 1 + r.Below(static_cast<int>(KINDS.size()) - 1)) % static_cast<int>(KINDS.size());
    return {KINDS[static_cast<size_t>(a)], KINDS[static_cast<size_t>(b)]};
}

}  // namespace

// Places the level in its episode and among the hard and introduction levels, picks a tier with
// its win-rate band, then derives the board's size, colours, group sizes and bubble limits. It
// makes no draws of its own apart from the fixed episode list, so it gives the same answer for
// each sub-seed.
Profile ProfileOf(int level) {
    Profile p;
    p.level = level;
    const bool hard = IsHardLevel(level);
    const bool relief = !hard && IsHardLevel(level - 1);
    const std::optional<Obstacle> intro = IntroducedAt(level);
    // Taking back() as the last hard level relies on the list being in ascending order. With an
    // empty list, peaks can come in any episode.
    const int lastHard = DefaultHardLevels().empty() ? 0 : DefaultHardLevels().back();
    const Episode e = EpisodeOf(level);
    // Negative for levels below 13, which EpisodeOf puts in the first episode; they are then
    // neither breather nor peak.
    const int at = level - e.start;
    const bool breather = at == 0;
    const bool peak = level > lastHard && at == e.length - 1;
    // Long-run growth 0 … 1 for the board's size, colours and obstacles, and the episode's climb.
    const double growth = std::clamp(std::log(std::max(1.0, level / 12.0)) / std::log(LAST_LEVEL / 12.0), 0.0, 1.0);
    const double climb = e.length > 1 ? static_cast<double>(at) / (e.length - 1) : 0;
    const double curve = CurveWinRate(level);
    // Sets the target and a band around it, held within 0.05 … 1. The tutorial's 0.98 ± 0.1
    // becomes 0.88 … 1.
    auto band = [&](double target, double half) {
        p.targetWinRate = target;
        p.minWinRate = std::max(0.05, target - half);
        p.maxWinRate = std::min(1.0, target + half);
    };
    // The first matching branch wins, so a hard level that also introduces an obstacle counts as
    // hard. The flags keep their own values and are used again below.
    if (level <= AUTHORED_LEVELS) {
        p.tier = "tutorial";
        band(0.98, 0.1);
    } else if (level == LAST_LEVEL) {
        p.tier = "final";
        band(0.35, 0.13);
    } else if (hard) {
        p.tier = "hard";
        band(0.25, 0.12);
    } else if (intro) {
        p.tier = "intro";
        band(0.9, 0.1);
    } else if (relief) {
        p.tier = "relief";
        band(std::clamp(curve + 0.15, 0.78, 0.92), 0.13);
    } else if (peak) {
        p.tier = "peak";
        band(0.3, 0.12);
    } else if (breather) {
        p.tier = "breather";
        band(std::min(0.92, curve + 0.12), 0.12);
    } else {
        p.tier = "normal";
        // Within an episode the target falls by 0.1 in total, from 0.05 above the curve to 0.05
        // below it.
        band(curve + 0.05 - 0.1 * climb, 0.13);
    }
    // Both flags can hold for one level; the changes to the number of colours then cancel out.
    const bool harder = hard || peak || p.tier == "final";
    const bool easier = relief || intro || breather;
    // Five is the most PaletteOf can serve before THREE_BLUES_FROM, since six colours would
    // include the three blues. This limit is what lets its loop end.
    const int blues = level >= THREE_BLUES_FROM ? 6 : 5;
    int colors = level <= 30 ? 3 + (climb > 0.6 ? 1 : 0)
                 : level <= 60 ? 4
                 : level <= 200 ? 4 + (climb > 0.4 ? 1 : 0)
                 : level < THREE_BLUES_FROM ? 5
                                            : 5 + (climb > 0.6 ? 1 : 0);
    if (harder) colors += 1;
    if (easier) colors -= 1;
    p.colors = std::clamp(colors, 3, blues);
    // From 7 rows up to 16 at full growth and climb. With both at 0.5 the sum is 4.5, which lround
    // takes to 5, giving 12 rows.
    const int baseRows = 7 + static_cast<int>(std::lround(growth * 7 + climb * 2));
    p.rows = std::clamp(baseRows + (harder ? 2 : 0) - (easier ? 1 : 0), 6, 18);
    // An introduction gets 0 here because MakeCandidate works out its obstacle budget from the
    // number of cells.
    p.obstacleShare = intro ? 0 : std::clamp(0.04 + 0.12 * growth + 0.04 * climb + (harder ? 0.06 : 0.0), 0.0, 0.3);
    p.clusterMin = growth < 0.3 ? 4 : 3;
    p.clusterMax = growth < 0.3 ? 8 : growth < 0.7 ? 6 : 5;
    // Harder levels get smaller groups, but the maximum stays at or above the minimum, as Paint
    // draws a size between the two. A smaller maximum also raises the share of cells Paint
    // repaints.
    if (harder) p.clusterMax = std::max(p.clusterMin, p.clusterMax - 2);
    if (easier) p.clusterMax += 1;
    p.minQuantity = intro ? 20 : level < 60 ? 15 : 12;
    p.maxQuantity = harder ? 45 : 40;
    if (level <= AUTHORED_LEVELS) p.minQuantity = 1, p.maxQuantity = 99;
    return p;
}

// Gives one board for one sub-seed, or nullopt when the authored text does not parse, the outline
// is too small or too large, too few colours were used, or GeneratorProblems found something.
// Authored levels come back as written, whatever the sub-seed, and do not pass through that last
// check here.
std::optional<Candidate> MakeCandidate(int level, int sub) {
    Candidate out;
    out.profile = ProfileOf(level);
    out.seed = SeedOf(level, sub);
    if (!AuthoredLevelText(level).empty()) {
        Result<BoardData> parsed = ParseLevelText(AuthoredLevelText(level), Format("authored level {0}", level));
        if (!parsed) return std::nullopt;
        out.level = std::move(parsed).Value();
        out.family = level == LAST_LEVEL ? "finale" : "authored";
        out.scheme = "authored";
        return out;
    }
    const Profile& p = out.profile;
    // The single stream for the whole board. An extra or missing draw anywhere below shifts what
    // follows it, so boards already chosen by sub-seed would come out different; GENERATOR_VERSION
    // feeds the seeds for that reason or any other change.
    Rng r(out.seed);
    const Family& family = FamilyOf(level, sub);
    out.family = family.name;
    // Later sub-seeds try boards a row or more smaller or bigger, for a level the average player
    // won too rarely within its quantity limit or too often with its fewest bubbles.
    static constexpr std::array<int, 8> ROW_SHIFT = {0, -1, 1, -2, 2, -3, 3, -1};
    // Sub-seed 3 shifts by −2 rows, so a profile of 12 rows gives a board of 10; after eight
    // sub-seeds the shifts start over. The outline functions can count on 5 to 20 rows.
    CellSet cells = family.make(r, std::clamp(p.rows + ROW_SHIFT[static_cast<size_t>(sub) % ROW_SHIFT.size()], 5, 20));
    // Most boards of the families drawn at random (holes, blobs, islands, lamps) are made
    // symmetric, their left half mirrored, so the colours and obstacles can follow; digits stay.
    if (std::string_view(family.name) != "glyphs" && r.Chance(0.6)) {
        CellSet half;
        for (const Cell& c : cells)
            if (c.first <= COLUMNS / 2) half.insert(c);
        cells = Mirror(half);
        cells.insert(half.begin(), half.end());
    }
    // Must come after the mirroring, which can remove cells that linked others to the top, and
    // before the size test, which should count what really hangs.
    cells = Connected(cells);
    // Changes nothing on a symmetric board but still uses a draw. On the others it decides which
    // way the outline leans.
    if (r.Chance(0.5)) cells = Mirror(cells);
    if (static_cast<int>(cells.size()) < MIN_CELLS || static_cast<int>(cells.size()) > MAX_CELLS) return std::nullopt;
    const bool symmetric = IsSymmetric(cells);

    const std::vector<BubbleColor> palette = PaletteOf(r, p.colors, level);
    const std::map<Cell, BubbleColor> colour = Paint(r, cells, palette, p, out.scheme);
    std::set<BubbleColor> used;
    for (auto& [c, col] : colour) used.insert(col);
    // Groups and repainting need not use the whole palette. A board with fewer colours than
    // planned would be easier than its profile says, so it is turned down.
    if (static_cast<int>(used.size()) < p.colors) return std::nullopt;
    std::map<Cell, BoardData_Bubble> board;
    for (const Cell& c : cells)
        board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleColor = colour.at(c)};

    // Obstacles: the kinds introduced by now; an introduction level shows only its new kind.
    std::vector<Obstacle> kinds;
    const std::optional<Obstacle> intro = IntroducedAt(level);
    const bool harder = p.tier == "hard" || p.tier == "peak";
    // Ice levels hold no permanent cells, so nothing but ice can ever hold ice to row 0.
    const bool ice = intro == Obstacle::Ice || (!intro && level > IntroductionLevel(Obstacle::Ice) && r.Chance(0.22));
    if (intro) {
        kinds.push_back(*intro);
    } else {
        // The episode's featured pair most of the time, now and then one more kind; before all
        // kinds are in, whatever is open.
        std::vector<Obstacle> open;
        // Kinds introduced on an earlier level. Ice stays out because the flag above has settled
        // it.
        for (int i = 0; i < OBSTACLE_KINDS; ++i)
            if (IntroductionLevel(static_cast<Obstacle>(i)) < level && static_cast<Obstacle>(i) != Obstacle::Ice)
                open.push_back(static_cast<Obstacle>(i));
        const bool allOpen = level > IntroductionLevel(Obstacle::Ice);
        std::vector<Obstacle> wanted;
        if (allOpen) {
            for (Obstacle k : FeaturedPair(level))
                if (r.Chance(0.8)) wanted.push_back(k);
            // The extra kind may repeat one of the pair; the loop below drops the second copy.
            if (r.Chance(harder ? 0.6 : 0.25)) wanted.push_back(open[static_cast<size_t>(r.Below(static_cast<int>(open.size())))]);
        } else {
            for (Obstacle k : open)
                if (r.Chance(0.45)) wanted.push_back(k);
        }
        for (Obstacle k : wanted) {
            if (ice && (k == Obstacle::Metal || k == Obstacle::Diamond || k == Obstacle::BlackHole || k == Obstacle::Sniper))
                continue;
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
        }
        // The cut to three comes before ice is added, so ice is not the one dropped and a board
        // can hold four kinds at most.
        if (kinds.size() > 3) kinds.resize(3);
        if (ice) kinds.push_back(Obstacle::Ice);
    }
    // An introduction gets a tenth of the cells but at least 6. Otherwise a share of 0.1 on 130
    // cells gives 13.
    int budget = intro ? std::max(6, static_cast<int>(cells.size() / 10))
                       : static_cast<int>(std::lround(p.obstacleShare * static_cast<double>(cells.size())));
    int lowest = 0;
    for (const Cell& c : cells) lowest = std::max(lowest, c.second);
    // A bubble with no obstacle yet. Each kind below places on such cells alone, so obstacles do
    // not stack or replace one another.
    auto plain = [&](const Cell& c) {
        const auto it = board.find(c);
        return it != board.end() && it->second.bubbleType == BubbleType::Color && it->second.shieldType == ShieldType::None &&
               it->second.halfColorType == HalfColorType::None;
    };
    auto hasCellBelow = [&](const Cell& c) {
        return board.contains({c.first - 1, c.second + 1}) || board.contains({c.first + 1, c.second + 1});
    };
    // An introduction puts its obstacle where the first shots go: the lowest rows.
    const int introTop = std::max(1, lowest - 2);
    for (size_t k = 0; k < kinds.size() && budget > 0; ++k) {
        const Obstacle kind = kinds[k];
        // Splits what is left among the kinds still to come, so one that finds few places passes
        // the rest on. A budget of 12 for three kinds gives the first 4; if it places 1, the next
        // gets 11 / 2 = 5.
        int share = intro ? budget : std::max(1, budget / static_cast<int>(kinds.size() - k));
        if (kind == Obstacle::Ice || kind == Obstacle::Water) share = std::min(share, intro ? 4 : 2);
        if (kind == Obstacle::BlackHole || kind == Obstacle::Sniper) share = std::min(share, intro ? 4 : 2);
        int placed = 0;
        // Applies `apply` to `c` and, on a symmetric board, to its mirror image: obstacles come in
        // patterns that follow the outline.
        auto put = [&](const Cell& c, auto&& eligible, auto&& apply) {
            if (placed >= share || !eligible(c)) return;
            apply(c);
            ++placed;
            const Cell m = MirrorOf(c);
            // Asks again for the mirror cell, since the first change can alter what the second may
            // take. The pair can pass `share` by one, as the limit is tested before the pair and
            // not between its halves.
            if (symmetric && m != c && eligible(m)) {
                apply(m);
                ++placed;
            }
        };
        // Row runs: a row (an introduction's among the lowest) and a run across it from the
        // middle outwards (symmetric) or from a random start.
        auto rowRun = [&](auto&& eligible, auto&& apply, int minRow) {
            std::vector<int> rows;
            // On an introduction the run keeps to the lowest rows; elsewhere minRow alone decides.
            for (int y = std::max(minRow, intro ? introTop : minRow); y <= lowest; ++y) rows.push_back(y);
            Shuffle(rows, r);
            for (int y : rows) {
                std::vector<Cell> run;
                for (int x = y % 2; x < COLUMNS; x += 2)
                    if (eligible(Cell{x, y})) run.push_back({x, y});
                // A single cell makes no run. It also means Below is called with 2 or more further
                // down.
                if (run.size() < 2) continue;
                // From the middle outwards, `put` adds the mirror cell at once, so the run grows
                // evenly to both sides. On an uneven board it begins at a random cell and wraps
                // round the end of the row.
                if (symmetric)
                    std::sort(run.begin(), run.end(), [](const Cell& a, const Cell& b) {
                        return std::abs(a.first - COLUMNS / 2) < std::abs(b.first - COLUMNS / 2);
                    });
                else
                    std::rotate(run.begin(), run.begin() + r.Below(static_cast<int>(run.size())), run.end());
                // `put` tests each cell again, because placing the earlier ones may have changed
                // what counts as eligible. If the row does not use up the share, the next row goes
                // on.
                for (const Cell& c : run) put(c, eligible, apply);
                if (placed >= share) return;
            }
        };
        // Groups: the cells of one same-colour group, whole.
        auto group = [&](auto&& eligible, auto&& apply) {
            std::vector<Cell> starts;
            for (auto& [c, b] : board)
                if (eligible(c) && c.second >= (intro ? introTop : 1)) starts.push_back(c);
            Shuffle(starts, r);
            for (const Cell& s : starts) {
                if (!eligible(s)) continue;
                const BubbleColor col = board[s].bubbleColor;
                std::deque<Cell> open{s};
                std::set<Cell> seen{s};
                while (!open.empty() && placed < share) {
                    const Cell c = open.front();
                    open.pop_front();
                    put(c, eligible, apply);
                    // `eligible` has to come first: it fails for cells off the board, and board[n]
                    // would otherwise create an empty bubble there. The colour test keeps the
                    // obstacle within one group.
                    for (const Cell& n : Neighbours(c.first, c.second))
                        if (eligible(n) && board[n].bubbleColor == col && seen.insert(n).second) open.push_back(n);
                }
                if (placed >= share) return;
            }
        };
        // Tips: cells with nothing under them, low on the board, where a drop takes them.
        auto tips = [&](auto&& eligible, auto&& apply, int minRow) {
            // Bubbles change type or shield here but are not removed from `board`, so a tip stays
            // a tip while the list is worked through.
            std::vector<Cell> options;
            for (auto& [c, b] : board)
                if (c.second >= minRow && eligible(c) && !hasCellBelow(c)) options.push_back(c);
            Shuffle(options, r);
            for (const Cell& c : options) put(c, eligible, apply);
        };
        switch (kind) {
            case Obstacle::Chains:
            case Obstacle::DoubleChains:
            case Obstacle::Slime: {
                const ShieldType s = kind == Obstacle::Chains         ? ShieldType::Chains
                                     : kind == Obstacle::DoubleChains ? ShieldType::DoubleChains
                                                                      : ShieldType::Slime;
                // Slime on green hardly shows.
                auto eligible = [&](const Cell& c) {
                    // The row test keeps row 0 free of shields. plain(c) runs first and so guards
                    // the board[c] after it.
                    return plain(c) && c.second >= 1 && !(s == ShieldType::Slime && board[c].bubbleColor == BubbleColor::Green);
                };
                auto apply = [&](const Cell& c) { board[c].shieldType = s; };
                if (r.Chance(0.5)) rowRun(eligible, apply, 1);
                else group(eligible, apply);
                break;
            }
            case Obstacle::HalfColor: {
                // Along a row, each taking the colour of a differently coloured neighbour, so it
                // joins two groups.
                auto other = [&](const Cell& c) {
                    // Takes the first differing neighbour in the order of Neighbours, the upper
                    // left one first. Bubbles without a colour of their own, such as metal, are
                    // passed over.
                    for (const Cell& n : Neighbours(c.first, c.second)) {
                        const auto it = board.find(n);
                        if (it != board.end() && it->second.bubbleType == BubbleType::Color && it->second.bubbleColor != board[c].bubbleColor)
                            return it->second.bubbleColor;
                    }
                    return BubbleColor::None;
                };
                // HalfColorType keeps 0 for none, so its values are the colour's value plus one:
                // colour 3 is stored as 4, and the checks below subtract one to get it back. Row 0
                // is allowed here.
                rowRun([&](const Cell& c) { return plain(c) && other(c) != BubbleColor::None; },
                       [&](const Cell& c) { board[c].halfColorType = static_cast<HalfColorType>(static_cast<int>(other(c)) + 1); }, 0);
                break;
            }
            case Obstacle::Metal:
            case Obstacle::Diamond: {
                const BubbleType t = kind == Obstacle::Metal ? BubbleType::Metal : BubbleType::Diamond;
                auto eligible = [&](const Cell& c) { return plain(c) && c.second >= 2; };
                auto apply = [&](const Cell& c) {
                    // Replaces the whole bubble, so its colour is gone and no longer counts
                    // towards the colours, the bubble quantity or the goals.
                    board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleType = t, .bubbleColor = BubbleColor::None};
                };
                // Metal as a shelf or a ring, diamonds as weights on the tips.
                if (t == BubbleType::Diamond) {
                    tips(eligible, apply, 2);
                } else if (r.Chance(0.5)) {
                    // `put` holds `share` by reference, so lowering it here limits the run to six
                    // cells outside an introduction.
                    share = std::min(share, intro ? share : 6);
                    rowRun(eligible, apply, 2);
                } else {
                    // A ring of cells whose distance from a point on the middle column lies within
                    // 0.5 of the radius. Cells outside the board or in the top two rows are left
                    // out, and if fewer than two remain, a shelf takes its place.
                    const double cu = 5, cy = 2 + r.Unit() * std::max(1, lowest - 3), radius = 1.5 + r.Unit() * 2;
                    std::vector<Cell> ring;
                    for (auto& [c, b] : board) {
                        const double du = c.first / 2.0 - cu, dy = (c.second - cy) * 0.87;
                        if (std::abs(std::sqrt(du * du + dy * dy) - radius) < 0.5) ring.push_back(c);
                    }
                    for (const Cell& c : ring) put(c, eligible, apply);
                    if (placed < 2) rowRun(eligible, apply, 2);
                }
                break;
            }
            case Obstacle::BlackHole:
            case Obstacle::Sniper: {
                // Drawn once, so the snipers of a level share a colour. Later obstacles can still
                // cover that colour, which is why GeneratorProblems checks that the board holds
                // it. The draw is made for black holes too.
                const BubbleColor sniperColour = palette[static_cast<size_t>(r.Below(p.colors))];
                // From row 3 down and in the lower half: with a profile of 12 rows, from row 6.
                tips([&](const Cell& c) { return plain(c) && c.second >= 3 && c.second >= p.rows / 2; },
                     [&](const Cell& c) {
                         const BubbleType t = kind == Obstacle::BlackHole ? BubbleType::BlackHole : SniperOf(sniperColour);
                         board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleType = t, .bubbleColor = BubbleColor::None};
                     },
                     3);
                break;
            }
            case Obstacle::Water:
                tips([&](const Cell& c) { return plain(c) && c.second >= std::max(2, lowest - 2); },
                     [&](const Cell& c) { board[c].shieldType = ShieldType::Water; }, 2);
                break;
            case Obstacle::Ice: {
                // Pillars: a low cell and the one above it, away from row 0.
                auto eligible = [&](const Cell& c) { return plain(c) && c.second >= std::max(3, lowest - 3); };
                std::vector<Cell> bottoms;
                for (auto& [c, b] : board)
                    if (c.second >= std::max(4, lowest - 2) && eligible(c) && !hasCellBelow(c)) bottoms.push_back(c);
                Shuffle(bottoms, r);
                for (const Cell& c : bottoms) {
                    if (placed >= share) break;
                    put(c, eligible, [&](const Cell& at) { board[at].shieldType = ShieldType::Ice; });
                    // Takes the first upper neighbour that is free, the left one before the right,
                    // and stops there, so a pillar is two cells high.
                    for (const Cell& up : {Cell{c.first - 1, c.second - 1}, Cell{c.first + 1, c.second - 1}})
                        if (placed < share && eligible(up)) {
                            put(up, eligible, [&](const Cell& at) { board[at].shieldType = ShieldType::Ice; });
                            break;
                        }
                }
                break;
            }
        }
        // Can fall below 0 when a mirrored pair passes the share; the loop then ends.
        budget -= placed;
    }

    // A type that replaced cells may have cut some loose: keep what still hangs from row 0.
    CellSet kept;
    for (auto& [c, b] : board) kept.insert(c);
    kept = Connected(kept);
    BoardData& data = out.level;
    data.columns = COLUMNS;
    data.bubbles.clear();
    for (auto& [c, b] : board)
        if (kept.contains(c)) data.bubbles.push_back(b);
    // The map is ordered by x first. Sorting by row gives the level a fixed reading order from top
    // to bottom.
    std::sort(data.bubbles.begin(), data.bubbles.end(),
              [](const BoardData_Bubble& a, const BoardData_Bubble& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    int lowestKept = 0;
    int colourCount = 0;
    for (const BoardData_Bubble& b : data.bubbles) {
        lowestKept = std::max(lowestKept, b.y);
        colourCount += b.bubbleType == BubbleType::Color ? 1 : 0;
    }
    data.rows = lowestKept + 1;
    data.colorInQueue.clear();
    // 100 coloured bubbles give 35 to throw; 140 would give 45 and are held at 40 on a level that
    // is not a harder one.
    data.bubbleQuantity = std::clamp(colourCount / 4 + 10, p.minQuantity, p.maxQuantity);
    // 30 points for each coloured bubble, rounded down to a multiple of 50 by the whole-number
    // division: 47 bubbles make 1410, so 1400, and the goals are 1400, 2800 and 4200. The minimum
    // of 50 keeps the goals rising on a tiny count.
    const int g1 = std::max(50, colourCount * 30 / 50 * 50);
    data.goals = {g1, g1 * 2, g1 * 3};
    if (!GeneratorProblems(data, level).empty()) return std::nullopt;
    return out;
}

std::vector<std::string> GeneratorProblems(const BoardData& level, int number) {
    const std::string name = Format("level {0}", number);
    std::vector<std::string> problems;
    BoardData reread;
    // Writes the level out and reads it back first. If that fails, the other checks are skipped,
    // since they expect a level that can be read.
    for (std::string& p : ReadBoardData(ToJson(level), name, reread)) problems.push_back(std::move(p));
    if (!problems.empty()) return problems;
    for (std::string& p : CheckLevelContent(level, name)) problems.push_back(std::move(p));
    // Warnings count as problems here, so a board that only draws a warning is turned down too.
    for (std::string& p : CheckLevelWarnings(level, name)) problems.push_back(std::move(p));
    for (std::string& p : DesignProblems(level, number)) problems.push_back(std::move(p));
    for (Obstacle o : ObstaclesIn(level))
        if (IntroductionLevel(o) > number)
            problems.push_back(Format("{0}: {1} before its introduction on level {2}", name, ObstacleName(o), IntroductionLevel(o)));
    if (static_cast<int>(level.bubbles.size()) > MAX_CELLS)
        problems.push_back(Format("{0}: {1} cells, over {2}", name, level.bubbles.size(), MAX_CELLS));
    std::set<BubbleColor> colours;
    // Points into level.bubbles, which stays unchanged while this runs.
    std::map<Cell, const BoardData_Bubble*> at;
    for (const BoardData_Bubble& b : level.bubbles) {
        at[{b.x, b.y}] = &b;
        if (b.bubbleType == BubbleType::Color) {
            colours.insert(b.bubbleColor);
            if (b.halfColorType != HalfColorType::None)
                colours.insert(static_cast<BubbleColor>(static_cast<int>(b.halfColorType) - 1));
        }
    }
    // A second loop, because a sniper may come before the bubbles that show its colour; the set
    // has to be complete first. Half colours count as present.
    for (const BoardData_Bubble& b : level.bubbles) {
        const BubbleColorRow* sniper = SniperRowOf(b.bubbleType);
        if (sniper && !colours.contains(sniper->color))
            problems.push_back(Format("{0}: cell ({1},{2}): a sniper of a colour the board does not hold", name, b.x, b.y));
        if (b.bubbleType == BubbleType::Color && b.shieldType == ShieldType::Ice && b.y == 0)
            problems.push_back(Format("{0}: cell ({1},{2}): ice in row 0 never falls", name, b.x, b.y));
    }
    // Ice must be droppable: through permanent cells (diamond, ice, metal, black hole, sniper) it
    // must not reach row 0.
    std::set<Cell> seen;
    // Floods down from row 0 through permanent and ice cells. Ice that is reached is reported:
    // metal in rows 0 and 1 over ice in row 2 is a problem, while a coloured bubble between them
    // breaks the chain, because it can be removed.
    std::deque<Cell> open;
    for (auto& [c, b] : at)
        if (c.second == 0 && (IsPermanent(b->bubbleType) || b->shieldType == ShieldType::Ice)) {
            seen.insert(c);
            open.push_back(c);
        }
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        if (at.at(c)->shieldType == ShieldType::Ice)
            problems.push_back(Format("{0}: cell ({1},{2}): ice held to row 0 by permanent cells", name, c.first, c.second));
        for (const Cell& n : Neighbours(c.first, c.second)) {
            const auto it = at.find(n);
            if (it == at.end() || seen.contains(n)) continue;
            if (IsPermanent(it->second->bubbleType) || it->second->shieldType == ShieldType::Ice) {
                seen.insert(n);
                open.push_back(n);
            }
        }
    }
    return problems;
}

std::string ShapeKey(const BoardData& level) {
    // Describes the board once as it is and once mirrored; taking the smaller text gives a level
    // and its mirror image the same key. Colours are left out, but a sniper's type carries its
    // colour, so repainted snipers change this key and not PatternKey.
    auto key = [&](bool mirrored) {
        std::vector<std::tuple<int, int, int>> cells;
        for (const BoardData_Bubble& b : level.bubbles)
            cells.emplace_back(b.y, mirrored ? level.columns - 1 - b.x : b.x, static_cast<int>(b.bubbleType));
        std::sort(cells.begin(), cells.end());
        std::string out;
        for (auto [y, x, t] : cells) out += Format("{0},{1},{2};", x, y, t);
        return out;
    };
    return std::min(key(false), key(true));
}


std::string OutlineKey(const BoardData& level) {
    // Positions alone, so two levels with different colours and obstacles on the same cells share
    // this key.
    auto key = [&](bool mirrored) {
        std::vector<std::pair<int, int>> cells;
        for (const BoardData_Bubble& b : level.bubbles) cells.emplace_back(b.y, mirrored ? level.columns - 1 - b.x : b.x);
        std::sort(cells.begin(), cells.end());
        std::string out;
        for (auto [y, x] : cells) out += Format("{0},{1};", x, y);
        return out;
    };
    return std::min(key(false), key(true));
}

std::string PatternKey(const BoardData& level) {
    auto key = [&](bool mirrored) {
        std::vector<const BoardData_Bubble*> cells;
        for (const BoardData_Bubble& b : level.bubbles) cells.push_back(&b);
        auto x = [&](const BoardData_Bubble& b) { return mirrored ? level.columns - 1 - b.x : b.x; };
        // Sorts by the mirrored x as well, because colours get their new names in this order.
        // Without it the key would depend on how the bubbles are stored.
        std::sort(cells.begin(), cells.end(), [&](const BoardData_Bubble* a, const BoardData_Bubble* b) {
            return a->y != b->y ? a->y < b->y : x(*a) < x(*b);
        });
        // Colours renamed in the order they first appear, so a repainted copy has the same key.
        std::map<int, int> names;
        // emplace leaves a known colour as it is and gives a new one the next number, so the
        // colours 4, 1, 4 become 0, 1, 0. A negative value, meaning no colour, stays −1 and uses
        // up no number.
        auto name = [&](int colour) { return colour < 0 ? -1 : names.emplace(colour, static_cast<int>(names.size())).first->second; };
        std::string out;
        for (const BoardData_Bubble* b : cells) {
            const int half = static_cast<int>(b->halfColorType);
            const BubbleColorRow* sniper = SniperRowOf(b->bubbleType);
            // A sniper's colour is renamed along with the others, so a repainted board still
            // matches. The 100 keeps these values apart from the plain types, which must stay
            // below it.
            const int type = sniper ? 100 + name(static_cast<int>(sniper->color)) : static_cast<int>(b->bubbleType);
            out += Format("{0},{1},{2},{3},{4},{5};", x(*b), b->y, type, name(static_cast<int>(b->bubbleColor)),
                          half == 0 ? -1 : name(half - 1), static_cast<int>(b->shieldType));
        }
        return out;
    };
    return std::min(key(false), key(true));
}

void TwinIndex::Add(int number, const BoardData& level) {
    _patterns.emplace(PatternKey(level), number);
    // Keeps a list for each outline, since the same outline may come back once the levels are far
    // enough apart.
    _outlines[OutlineKey(level)].push_back(number);
}

std::string TwinIndex::ClashOf(int number, const BoardData& level) const {
    // A repeated pattern clashes at any distance, while a shared outline clashes only within
    // OUTLINE_TWIN_DISTANCE. The level's own number is passed over, so one that is already in the
    // index can be checked again. An empty text means no clash.
    if (const auto it = _patterns.find(PatternKey(level)); it != _patterns.end() && it->second != number)
        return Format("the same pattern as level {0}, colours renamed and mirror included", it->second);
    if (const auto it = _outlines.find(OutlineKey(level)); it != _outlines.end())
        for (int other : it->second)
            // The hand-authored lessons may share a plain rectangle among themselves.
            if (other != number && std::abs(other - number) <= OUTLINE_TWIN_DISTANCE &&
                !(AuthoredLevelText(other).size() && AuthoredLevelText(number).size()))
                return Format("the same outline as level {0}, within {1} levels", other, OUTLINE_TWIN_DISTANCE);
    return {};
}

std::vector<std::string> DesignProblems(const BoardData& level, int number) {
    const std::string name = Format("level {0}", number);
    std::vector<std::string> problems;
    std::set<BubbleColor> colours;
    for (const BoardData_Bubble& b : level.bubbles) {
        if (b.bubbleType != BubbleType::Color) continue;
        colours.insert(b.bubbleColor);
        // The half colour is stored one higher than the colour, hence the −1. It counts as a full
        // colour for the rule on the three blues.
        if (b.halfColorType != HalfColorType::None) colours.insert(static_cast<BubbleColor>(static_cast<int>(b.halfColorType) - 1));
        if (b.shieldType == ShieldType::Slime &&
            (b.bubbleColor == BubbleColor::Green || b.halfColorType == HalfColorType::Green))
            problems.push_back(Format("{0}: cell ({1},{2}): slime on green hardly shows", name, b.x, b.y));
    }
    // PaletteOf follows the same rule while drawing; this tests it on a finished board, so it also
    // covers levels that did not come from PaletteOf.
    if (number < THREE_BLUES_FROM && colours.contains(BubbleColor::Blue) && colours.contains(BubbleColor::DarkBlue) &&
        colours.contains(BubbleColor::Violet))
        problems.push_back(Format("{0}: blue, dark blue and violet together before level {1}", name, THREE_BLUES_FROM));
    return problems;
}

std::string LevelFileText(const BoardData& level) {
    return ToLevelFileText(level);
}

}  // namespace Tolva::Glimmer::Levels
