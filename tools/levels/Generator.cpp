#include "Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "Authored.h"
#include "HardLevels.h"
#include "LevelText.h"
#include "level/BubbleColors.h"
#include "platform/log/Format.h"
#include "play/LevelChecker.h"

namespace Tolva::Glimmer::Levels {

using namespace Tolva::Platform;

namespace {

constexpr int COLUMNS = 21;
constexpr int MAX_CELLS = 250;
constexpr int MIN_CELLS = 24;

// SplitMix64: small, fast, the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 … n−1
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    bool Chance(double p) { return Unit() < p; }

private:
    uint64_t _state;
};

uint64_t SeedOf(int level, int sub) {
    Rng mix(static_cast<uint64_t>(level) * 1000003ull + static_cast<uint64_t>(sub) * 7919ull +
            static_cast<uint64_t>(GENERATOR_VERSION) * 0x1234567ull);
    return mix.Next();
}

using Cell = std::pair<int, int>;  // x, y
using CellSet = std::set<Cell>;


std::array<Cell, 6> Neighbours(int x, int y) {
    return {Cell{x - 1, y - 1}, Cell{x + 1, y - 1}, Cell{x + 2, y}, Cell{x + 1, y + 1}, Cell{x - 1, y + 1},
            Cell{x - 2, y}};
}

// Every lattice cell of `rows` rows for which `keep(u, y)` holds, u = x / 2 (0 … 10).
CellSet Mask(int rows, const std::function<bool(double, int)>& keep) {
    CellSet out;
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < COLUMNS; x += 2)
            if (keep(x / 2.0, y)) out.insert({x, y});
    return out;
}

CellSet Mirror(const CellSet& cells) {
    CellSet out;
    for (auto [x, y] : cells) out.insert({COLUMNS - 1 - x, y});
    return out;
}

// The cells that hang from row 0 through other cells.
CellSet Connected(const CellSet& cells) {
    CellSet seen;
    std::deque<Cell> open;
    for (const Cell& c : cells)
        if (c.second == 0) {
            seen.insert(c);
            open.push_back(c);
        }
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        for (const Cell& n : Neighbours(c.first, c.second))
            if (cells.contains(n) && seen.insert(n).second) open.push_back(n);
    }
    return seen;
}

struct Family {
    const char* name;
    CellSet (*make)(Rng&, int rows);
};

CellSet Wall(Rng& r, int rows) {
    const double holes = 0.05 + 0.15 * r.Unit();
    return Mask(rows, [&](double, int y) { return y < 2 || !r.Chance(holes); });
}
CellSet Pyramid(Rng& r, int rows) {
    const double slope = 0.3 + 0.5 * r.Unit();
    const double top = 1 + 3 * r.Unit();
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= top + y * slope; });
}
CellSet InvertedPyramid(Rng& r, int rows) {
    const double slope = 5.5 / rows * (0.6 + 0.5 * r.Unit());
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= 5.6 - y * slope + 0.6; });
}
CellSet Vee(Rng& r, int rows) {
    const double slope = 0.4 + 0.5 * r.Unit();
    const int solid = r.Between(1, 3);
    return Mask(rows, [&](double u, int y) { return y < solid || std::abs(u - 5) >= y * slope - 1.2; });
}
CellSet Pillars(Rng& r, int rows) {
    const double width = 1 + r.Between(1, 3);
    const double offset = r.Unit() * width;
    const int solid = r.Between(1, 2);
    return Mask(rows, [&](double u, int y) {
        return y < solid || static_cast<int>(std::floor((u + offset) / width)) % 2 == 0;
    });
}
CellSet Chandeliers(Rng& r, int rows) {
    const int count = r.Between(2, 4);
    std::vector<std::pair<double, double>> lamps;
    for (int i = 0; i < count; ++i)
        lamps.push_back({1 + (8.0 * (i + 0.5)) / count + r.Unit(), rows * (0.45 + 0.3 * r.Unit())});
    const double radius = 1.4 + 1.4 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        if (y == 0) return true;
        for (auto [lu, ly] : lamps) {
            if (std::abs(u - lu) < 0.6 && y <= ly) return true;  // the stem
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
        const bool inGap = y % (band + gap) >= band;
        return !inGap || std::abs(u - stem) < 0.6 || std::abs(u - (10 - stem)) < 0.6;
    });
}
CellSet Rings(Rng& r, int rows) {
    const double cy = rows * (0.4 + 0.2 * r.Unit());
    const double inner = 1.5 + 1.5 * r.Unit(), outer = inner + 1.5 + 2 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double du = u - 5, dy = (y - cy) * 0.87, d = std::sqrt(du * du + dy * dy);
        return y < 2 || (d >= inner && d <= outer) || d < inner * 0.4;
    });
}
CellSet Diamonds(Rng& r, int rows) {
    const double size = 1.5 + 1.5 * r.Unit();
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
    const double slope = 5.0 / std::max(1.0, mid);
    return Mask(rows, [&](double u, int y) { return std::abs(u - 5) <= waist + std::abs(y - mid) * slope; });
}
CellSet Zigzag(Rng& r, int rows) {
    const double amplitude = 1.5 + 2.5 * r.Unit(), period = 3 + r.Below(5), width = 1.5 + 1.5 * r.Unit();
    return Mask(rows, [&](double u, int y) {
        const double phase = std::fmod(y / period, 2.0);
        const double centre = 5 + amplitude * (phase < 1 ? phase * 2 - 1 : 3 - phase * 2);
        return y < 1 || std::abs(u - centre) <= width || std::abs(u - (10 - centre)) <= width * 0.6;
    });
}
CellSet Arches(Rng& r, int rows) {
    const double a = 3 + 2.5 * r.Unit(), b = rows * (0.5 + 0.4 * r.Unit()), thick = 0.25 + 0.3 * r.Unit();
    return Mask(rows, [&](double u, int y) {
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
        const int gy = static_cast<int>((y - 1) / scaleY);
        if (gy > 4) return false;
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
        return u <= left + 0.6 || u >= right - 0.6 || y == bottom || (u > left + 1.4 && u < right - 1.4 && y > top + 1);
    });
}
CellSet Blobs(Rng& r, int rows) {
    CellSet cells = Mask(rows, [&](double, int y) { return y == 0 || r.Chance(0.58); });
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
    CellSet left = Mask(rows, [&](double u, int y) { return u <= 5 && (y == 0 || r.Chance(fill)); });
    CellSet both = Mirror(left);
    both.insert(left.begin(), left.end());
    return both;
}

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
constexpr Family MIRRORED = {"mirrored-random", MirroredRandom};

// The family of a level: a fixed shuffle per episode of 16, so no family comes three levels running.
const Family& FamilyOf(int level, int sub) {
    if ((level + sub) % 17 == 0) return MIRRORED;
    const int episode = (level - 13) / 16;
    std::array<int, 16> order{};
    for (int i = 0; i < 16; ++i) order[static_cast<size_t>(i)] = i;
    Rng r(SeedOf(episode, 99991));
    for (int i = 15; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(r.Below(i + 1))]);
    const int at = ((level - 13) % 16 + sub) % 16;
    return FAMILIES[static_cast<size_t>(order[static_cast<size_t>(at)])];
}

BubbleType SniperOf(BubbleColor c) { return ColorRowOf(c)->sniper; }

bool IsPermanent(BubbleType t) { return t != BubbleType::Color; }

}  // namespace

const char* ObstacleName(Obstacle o) {
    static constexpr std::array<const char*, OBSTACLE_KINDS> NAMES = {
        "Chains", "Metal", "HalfColor", "DoubleChains", "Water", "Slime", "Diamond", "BlackHole", "Sniper", "Ice"};
    return NAMES[static_cast<size_t>(o)];
}

int IntroductionLevel(Obstacle o) {
    static constexpr std::array<int, OBSTACLE_KINDS> LEVELS = {6, 7, 10, 15, 19, 24, 28, 33, 41, 46};
    return LEVELS[static_cast<size_t>(o)];
}

std::optional<Obstacle> IntroducedAt(int level) {
    for (int i = 0; i < OBSTACLE_KINDS; ++i)
        if (IntroductionLevel(static_cast<Obstacle>(i)) == level) return static_cast<Obstacle>(i);
    return std::nullopt;
}

std::vector<Obstacle> ObstaclesIn(const BoardData& level) {
    std::set<int> kinds;
    for (const BoardData_Bubble& b : level.bubbles) {
        switch (b.bubbleType) {
            case BubbleType::Metal: kinds.insert(static_cast<int>(Obstacle::Metal)); break;
            case BubbleType::Diamond: kinds.insert(static_cast<int>(Obstacle::Diamond)); break;
            case BubbleType::BlackHole: kinds.insert(static_cast<int>(Obstacle::BlackHole)); break;
            case BubbleType::Color: break;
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

Profile ProfileOf(int level) {
    Profile p;
    p.level = level;
    const bool hard = IsHardLevel(level);
    const bool relief = !hard && IsHardLevel(level - 1);
    const std::optional<Obstacle> intro = IntroducedAt(level);
    // Long-run difficulty 0 … 1, and a sawtooth over episodes of 20 levels.
    const double growth = std::clamp(std::log(std::max(1.0, level / 12.0)) / std::log(LAST_LEVEL / 12.0), 0.0, 1.0);
    const double saw = ((level - 1) % 20) / 19.0;
    if (level <= AUTHORED_LEVELS) {
        p.tier = "tutorial";
        p.targetWinRate = 0.98, p.minWinRate = 0.95, p.maxWinRate = 1.0;
    } else if (hard) {
        p.tier = "hard";
        p.targetWinRate = 0.42, p.minWinRate = 0.25, p.maxWinRate = 0.65;
    } else if (relief || intro) {
        p.tier = intro ? "intro" : "relief";
        p.targetWinRate = 0.88, p.minWinRate = 0.7, p.maxWinRate = 1.0;
    } else {
        p.tier = "normal";
        p.targetWinRate = 0.82 - 0.17 * saw - 0.05 * growth;
        p.minWinRate = 0.45, p.maxWinRate = 0.97;
    }
    int colors = level <= 30 ? 3 + (saw > 0.5 ? 1 : 0) : level <= 60 ? 4 + (saw > 0.5 ? 1 : 0) : level <= 200 ? 5 : 5 + (saw > 0.6 ? 1 : 0);
    if (hard) colors += 1;
    if (relief || intro) colors -= 1;
    p.colors = std::clamp(colors, 3, 6);
    const int baseRows = 6 + static_cast<int>(std::lround(growth * 8 + saw * 3));
    p.rows = std::clamp(baseRows + (hard ? 2 : 0) - (relief ? 2 : 0), 5, 18);
    p.obstacleShare = intro ? 0 : std::clamp(0.04 + 0.14 * growth + 0.06 * saw + (hard ? 0.05 : 0.0), 0.0, 0.3);
    p.clusterMin = growth < 0.3 ? 3 : 2;
    p.clusterMax = growth < 0.3 ? 6 : growth < 0.7 ? 5 : 4;
    if (hard) p.clusterMax = std::max(p.clusterMin, p.clusterMax - 1);
    return p;
}

std::optional<Candidate> MakeCandidate(int level, int sub) {
    Candidate out;
    out.profile = ProfileOf(level);
    out.seed = SeedOf(level, sub);
    if (level <= AUTHORED_LEVELS) {
        Result<BoardData> parsed = ParseLevelText(AuthoredLevelText(level), Format("authored level {0}", level));
        if (!parsed) return std::nullopt;
        out.level = std::move(parsed).Value();
        out.family = "authored";
        return out;
    }
    const Profile& p = out.profile;
    Rng r(out.seed);
    const Family& family = FamilyOf(level, sub);
    out.family = family.name;
    CellSet cells = Connected(family.make(r, p.rows));
    if (r.Chance(0.5)) cells = Mirror(cells);
    if (static_cast<int>(cells.size()) < MIN_CELLS || static_cast<int>(cells.size()) > MAX_CELLS) return std::nullopt;

    // Colours: flood-seeded clusters, stripes, or a mirrored pattern.
    std::vector<BubbleColor> palette;
    {
        std::array<int, 6> all = {0, 1, 2, 3, 4, 5};
        for (int i = 5; i > 0; --i) std::swap(all[static_cast<size_t>(i)], all[static_cast<size_t>(r.Below(i + 1))]);
        for (int i = 0; i < p.colors; ++i) palette.push_back(static_cast<BubbleColor>(all[static_cast<size_t>(i)]));
    }
    std::map<Cell, BubbleColor> colour;
    const int scheme = r.Below(10);
    if (scheme < 6) {
        for (const Cell& start : cells) {
            if (colour.contains(start)) continue;
            const BubbleColor c = palette[static_cast<size_t>(r.Below(p.colors))];
            const int size = r.Between(p.clusterMin, p.clusterMax);
            std::deque<Cell> open{start};
            int placed = 0;
            while (!open.empty() && placed < size) {
                const Cell at = open.front();
                open.pop_front();
                if (colour.contains(at)) continue;
                colour[at] = c;
                ++placed;
                std::array<Cell, 6> next = Neighbours(at.first, at.second);
                for (int i = 5; i > 0; --i) std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(r.Below(i + 1))]);
                for (const Cell& n : next)
                    if (cells.contains(n) && !colour.contains(n)) open.push_back(n);
            }
        }
    } else if (scheme < 8) {
        const int width = r.Between(2, 4), height = r.Between(1, 3);
        const int shift = r.Below(p.colors);
        for (const Cell& c : cells)
            colour[c] = palette[static_cast<size_t>((c.first / (2 * width) + c.second / height + shift) % p.colors)];
    } else {
        for (const Cell& c : cells) {
            if (colour.contains(c)) continue;
            const BubbleColor col = palette[static_cast<size_t>(r.Below(p.colors))];
            colour[c] = col;
            const Cell m{COLUMNS - 1 - c.first, c.second};
            if (cells.contains(m)) colour[m] = col;
            for (const Cell& n : Neighbours(c.first, c.second))
                if (cells.contains(n) && !colour.contains(n) && r.Chance(0.5)) {
                    colour[n] = col;
                    const Cell mn{COLUMNS - 1 - n.first, n.second};
                    if (cells.contains(mn) && !colour.contains(mn)) colour[mn] = col;
                }
        }
    }

    std::map<Cell, BoardData_Bubble> board;
    for (const Cell& c : cells)
        board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleColor = colour.at(c)};

    // Obstacles: the kinds introduced by now; an introduction level shows only its new kind.
    std::vector<Obstacle> kinds;
    const std::optional<Obstacle> intro = IntroducedAt(level);
    if (intro) {
        kinds.push_back(*intro);
    } else {
        for (int i = 0; i < OBSTACLE_KINDS; ++i)
            if (IntroductionLevel(static_cast<Obstacle>(i)) < level) kinds.push_back(static_cast<Obstacle>(i));
    }
    // Ice levels hold no permanent cells, so nothing but ice can ever hold ice to row 0.
    const bool ice = intro == Obstacle::Ice ||
                     (!intro && level > IntroductionLevel(Obstacle::Ice) && r.Chance(0.25));
    if (!intro) {
        std::vector<Obstacle> chosen;
        for (Obstacle k : kinds) {
            if (k == Obstacle::Ice) continue;
            if (ice && (k == Obstacle::Metal || k == Obstacle::Diamond || k == Obstacle::BlackHole || k == Obstacle::Sniper))
                continue;
            if (r.Chance(0.45)) chosen.push_back(k);
        }
        if (chosen.size() > 3) chosen.resize(3);
        if (ice) chosen.push_back(Obstacle::Ice);
        kinds = chosen;
    }
    int budget = intro ? std::max(5, static_cast<int>(cells.size() / 12))
                       : static_cast<int>(std::lround(p.obstacleShare * static_cast<double>(cells.size())));
    const int rows = p.rows;
    auto colourCells = [&](auto&& pred) {
        std::vector<Cell> out;
        for (auto& [c, b] : board)
            if (b.bubbleType == BubbleType::Color && b.shieldType == ShieldType::None &&
                b.halfColorType == HalfColorType::None && pred(c, b))
                out.push_back(c);
        return out;
    };
    auto sameColourNeighbour = [&](const Cell& c, const BoardData_Bubble& b) {
        for (const Cell& n : Neighbours(c.first, c.second)) {
            const auto it = board.find(n);
            if (it != board.end() && it->second.bubbleType == BubbleType::Color && it->second.bubbleColor == b.bubbleColor)
                return true;
        }
        return false;
    };
    auto lowestRow = [&] {
        int lo = 0;
        for (auto& [c, b] : board) lo = std::max(lo, c.second);
        return lo;
    };
    auto hasCellBelow = [&](const Cell& c) {
        return board.contains({c.first - 1, c.second + 1}) || board.contains({c.first + 1, c.second + 1});
    };
    for (size_t k = 0; k < kinds.size() && budget > 0; ++k) {
        const Obstacle kind = kinds[k];
        int share = intro ? budget : std::max(1, budget / static_cast<int>(kinds.size() - k));
        if (kind == Obstacle::Ice || kind == Obstacle::Water) share = std::min(share, intro ? 4 : 2);
        if (kind == Obstacle::BlackHole || kind == Obstacle::Sniper) share = std::min(share, intro ? 4 : 2);
        int placed = 0;
        auto pickAndApply = [&](std::vector<Cell> options, auto&& apply) {
            for (int i = static_cast<int>(options.size()) - 1; i > 0; --i)
                std::swap(options[static_cast<size_t>(i)], options[static_cast<size_t>(r.Below(i + 1))]);
            for (const Cell& c : options) {
                if (placed >= share) break;
                if (apply(c)) ++placed;
            }
        };
        switch (kind) {
            case Obstacle::Chains:
            case Obstacle::DoubleChains:
            case Obstacle::Slime: {
                const ShieldType s = kind == Obstacle::Chains         ? ShieldType::Chains
                                     : kind == Obstacle::DoubleChains ? ShieldType::DoubleChains
                                                                      : ShieldType::Slime;
                pickAndApply(colourCells(sameColourNeighbour), [&](const Cell& c) {
                    board[c].shieldType = s;
                    return true;
                });
                break;
            }
            case Obstacle::HalfColor:
                pickAndApply(colourCells([](const Cell&, const BoardData_Bubble&) { return true; }), [&](const Cell& c) {
                    BubbleColor other = palette[static_cast<size_t>(r.Below(p.colors))];
                    if (other == board[c].bubbleColor) other = palette[(static_cast<size_t>(r.Below(p.colors - 1)) + 1) % palette.size()];
                    if (other == board[c].bubbleColor) return false;
                    board[c].halfColorType = static_cast<HalfColorType>(static_cast<int>(other) + 1);
                    return true;
                });
                break;
            case Obstacle::Metal:
            case Obstacle::Diamond: {
                // Shelves and weights below row 0, in short runs.
                const BubbleType t = kind == Obstacle::Metal ? BubbleType::Metal : BubbleType::Diamond;
                pickAndApply(colourCells([&](const Cell& c, const BoardData_Bubble&) { return c.second >= 2; }),
                             [&](const Cell& c) {
                                 board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleType = t,
                                                             .bubbleColor = BubbleColor::None};
                                 const Cell right{c.first + 2, c.second};
                                 if (placed + 1 < share && board.contains(right) &&
                                     board[right].bubbleType == BubbleType::Color && board[right].shieldType == ShieldType::None) {
                                     board[right] = BoardData_Bubble{.x = right.first, .y = right.second, .bubbleType = t,
                                                                     .bubbleColor = BubbleColor::None};
                                     ++placed;
                                 }
                                 return true;
                             });
                break;
            }
            case Obstacle::BlackHole:
            case Obstacle::Sniper:
                // Low, on the tips of branches, where they can be dropped.
                pickAndApply(colourCells([&](const Cell& c, const BoardData_Bubble&) {
                                 return c.second >= 3 && c.second >= rows / 2 && !hasCellBelow(c);
                             }),
                             [&](const Cell& c) {
                                 const BubbleType t = kind == Obstacle::BlackHole ? BubbleType::BlackHole
                                                                                  : SniperOf(palette[static_cast<size_t>(r.Below(p.colors))]);
                                 board[c] = BoardData_Bubble{.x = c.first, .y = c.second, .bubbleType = t,
                                                             .bubbleColor = BubbleColor::None};
                                 return true;
                             });
                break;
            case Obstacle::Water:
            case Obstacle::Ice: {
                const ShieldType s = kind == Obstacle::Water ? ShieldType::Water : ShieldType::Ice;
                const int low = lowestRow();
                pickAndApply(colourCells([&](const Cell& c, const BoardData_Bubble&) {
                                 return c.second >= std::max(2, low - 2);
                             }),
                             [&](const Cell& c) {
                                 board[c].shieldType = s;
                                 return true;
                             });
                break;
            }
        }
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
    std::sort(data.bubbles.begin(), data.bubbles.end(),
              [](const BoardData_Bubble& a, const BoardData_Bubble& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    int lowest = 0;
    int colourCount = 0;
    for (const BoardData_Bubble& b : data.bubbles) {
        lowest = std::max(lowest, b.y);
        colourCount += b.bubbleType == BubbleType::Color ? 1 : 0;
    }
    data.rows = lowest + 1;
    data.colorInQueue.clear();
    data.bubbleQuantity = std::clamp(colourCount / 2 + 10, 15, 99);
    const int g1 = std::max(50, colourCount * 30 / 50 * 50);
    data.goals = {g1, g1 * 2, g1 * 3};
    if (!GeneratorProblems(data, level).empty()) return std::nullopt;
    return out;
}

std::vector<std::string> GeneratorProblems(const BoardData& level, int number) {
    const std::string name = Format("level {0}", number);
    std::vector<std::string> problems;
    BoardData reread;
    for (std::string& p : ReadBoardData(ToJson(level), name, reread)) problems.push_back(std::move(p));
    if (!problems.empty()) return problems;
    for (std::string& p : CheckLevelContent(level, name)) problems.push_back(std::move(p));
    for (std::string& p : CheckLevelWarnings(level, name)) problems.push_back(std::move(p));
    for (Obstacle o : ObstaclesIn(level))
        if (IntroductionLevel(o) > number)
            problems.push_back(Format("{0}: {1} before its introduction on level {2}", name, ObstacleName(o), IntroductionLevel(o)));
    if (static_cast<int>(level.bubbles.size()) > MAX_CELLS)
        problems.push_back(Format("{0}: {1} cells, over {2}", name, level.bubbles.size(), MAX_CELLS));
    std::set<BubbleColor> colours;
    std::map<Cell, const BoardData_Bubble*> at;
    for (const BoardData_Bubble& b : level.bubbles) {
        at[{b.x, b.y}] = &b;
        if (b.bubbleType == BubbleType::Color) {
            colours.insert(b.bubbleColor);
            if (b.halfColorType != HalfColorType::None)
                colours.insert(static_cast<BubbleColor>(static_cast<int>(b.halfColorType) - 1));
        }
    }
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

std::string LevelFileText(const BoardData& level) {
    return ToLevelFileText(level);
}

}  // namespace Tolva::Glimmer::Levels
