// The level generator's own rules, on small boards written here and on the candidates it makes:
// twins, the design rules, the goals from winning scores, the curve and the audit's curve checks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Audit.h"
#include "Generate.h"
#include "Generator.h"
#include "HardLevels.h"

namespace Tolva::Glimmer::Levels {
namespace {

BoardData_Bubble Colour(int x, int y, BubbleColor c, ShieldType s = ShieldType::None) {
    return BoardData_Bubble{.x = x, .y = y, .bubbleColor = c, .shieldType = s};
}

// Two rows, lopsided so that its mirror image is a different board.
BoardData Small(BubbleColor a, BubbleColor b, bool mirrored = false) {
    BoardData level;
    level.columns = 21;
    level.rows = 2;
    for (int x : {0, 2, 4, 6}) level.bubbles.push_back(Colour(mirrored ? 20 - x : x, 0, x < 4 ? a : b));
    level.bubbles.push_back(Colour(mirrored ? 19 : 1, 1, a));
    return level;
}

TEST(LevelTwins, OutlinesNearbyPatternsAndCellsAnywhere) {
    struct Case {
        const char* what;
        int other;
        BoardData level;
        const char* clash;  // a word of the clash, or "" for none
    };
    const BoardData base = Small(BubbleColor::Red, BubbleColor::Blue);
    BoardData metal = Small(BubbleColor::Green, BubbleColor::Red);
    metal.bubbles[4] = BoardData_Bubble{.x = 1, .y = 1, .bubbleType = BubbleType::Metal, .bubbleColor = BubbleColor::None};
    const Case cases[] = {
        {"the same outline, other colours, 60 levels on", 560, Small(BubbleColor::Green, BubbleColor::Green), "outline"},
        {"the same outline, other colours, 150 levels on", 650, Small(BubbleColor::Green, BubbleColor::Green), ""},
        {"the pattern in other colours, far away", 2000, Small(BubbleColor::Yellow, BubbleColor::Violet), "pattern"},
        {"the mirror image, far away", 2000, Small(BubbleColor::Red, BubbleColor::Blue, true), "pattern"},
        {"a metal cell on the same outline, far away", 2000, metal, ""},
        {"a metal cell on the same outline, close by", 520, metal, "outline"},
    };
    for (const Case& c : cases) {
        TwinIndex index;
        index.Add(500, base);
        const std::string clash = index.ClashOf(c.other, c.level);
        if (*c.clash == 0) {
            EXPECT_EQ(clash, "") << c.what;
        }
        else EXPECT_NE(clash.find(c.clash), std::string::npos) << c.what << ": " << clash;
    }
}

TEST(LevelDesign, SlimeOnGreenAndThreeBluesBeforeLate) {
    struct Case {
        const char* what;
        int number;
        std::vector<BoardData_Bubble> cells;
        size_t problems;
    };
    const Case cases[] = {
        {"slime on green", 100, {Colour(0, 0, BubbleColor::Green), Colour(2, 0, BubbleColor::Red, ShieldType::Slime)}, 0},
        {"slime on green", 100, {Colour(0, 0, BubbleColor::Red), Colour(2, 0, BubbleColor::Green, ShieldType::Slime)}, 1},
        {"three blues early", 1000,
         {Colour(0, 0, BubbleColor::Blue), Colour(2, 0, BubbleColor::DarkBlue), Colour(4, 0, BubbleColor::Violet)}, 1},
        {"three blues late", THREE_BLUES_FROM,
         {Colour(0, 0, BubbleColor::Blue), Colour(2, 0, BubbleColor::DarkBlue), Colour(4, 0, BubbleColor::Violet)}, 0},
        {"two blues early", 1000, {Colour(0, 0, BubbleColor::Blue), Colour(2, 0, BubbleColor::Violet)}, 0},
    };
    for (const Case& c : cases) {
        BoardData level;
        level.columns = 21, level.rows = 1, level.bubbles = c.cells;
        EXPECT_EQ(DesignProblems(level, c.number).size(), c.problems) << c.what;
    }
}

TEST(LevelGoals, OneStarForAnyWinTwoAtTheMedianThreeAtTheTopQuarter) {
    // The average player's winning scores: the median 5000, the top quarter 6000.
    const std::array<int, 3> goals = GoalsFromWins({7000, 3000, 6000, 4000, 5000}, 200);
    EXPECT_EQ(goals[0], 2700);  // under the cheapest win
    EXPECT_EQ(goals[2], 6000);
    EXPECT_EQ(goals[1], 4800);  // the median, held to 80 % of the third
    EXPECT_EQ(SpacedGoals(goals), goals);
    // A board of 40 colour cells is always worth 1200 points: any win gets its star.
    EXPECT_EQ(GoalsFromWins({3000, 3100}, 40)[0], 1200);
    // A lesson's third star at the median win, its second at the lowest quarter.
    const std::array<int, 3> lesson = GoalsFromWins({7000, 3000, 6000, 4000, 5000}, 200, true);
    EXPECT_EQ(lesson[2], 5000);
    EXPECT_EQ(lesson[1], 4000);
}

TEST(LevelCurve, TargetsFallFromEasyToHeldAndTheTiersSitAroundThem) {
    EXPECT_DOUBLE_EQ(CurveWinRate(13), 0.85);
    EXPECT_DOUBLE_EQ(CurveWinRate(50), 0.85);
    EXPECT_NEAR(CurveWinRate(2000), 0.45, 1e-9);
    EXPECT_DOUBLE_EQ(CurveWinRate(2500), 0.45);
    for (int n = 51; n < 2000; ++n) ASSERT_LT(CurveWinRate(n), CurveWinRate(n - 1)) << n;
    int lastBreather = 0;
    for (int n = 13; n <= LAST_LEVEL; ++n) {
        const Profile p = ProfileOf(n);
        ASSERT_EQ(p.tier == "hard", IsHardLevel(n)) << n;
        if (p.tier == "hard") {
            EXPECT_LE(p.targetWinRate, 0.3) << n;
        }
        if (IsHardLevel(n - 1) && p.tier != "hard") {
            EXPECT_GE(p.targetWinRate, 0.75) << n;
        }
        EXPECT_GE(p.minQuantity, n < 60 ? 15 : 10) << n;
        if (p.tier == "intro") {
            EXPECT_GE(p.minQuantity, 20) << n;
        }
        if (p.tier == "normal" || p.tier == "breather" || p.tier == "relief") {
            EXPECT_LE(p.maxQuantity, 40) << n;
        }
        EXPECT_LE(p.colors, n < THREE_BLUES_FROM ? 5 : 6) << n;
        // An easier level comes at least every 12 levels (a breather, an introduction, or the
        // relief after a hard level).
        if (p.tier == "breather" || p.tier == "relief" || p.tier == "intro") lastBreather = n;
        EXPECT_LE(n - std::max(lastBreather, 12), 12) << n;
    }
    EXPECT_EQ(ProfileOf(LAST_LEVEL).tier, "final");
}

TEST(LevelCandidates, ColoursFollowASymmetricOutlineAndGroupsAreBig) {
    int symmetric = 0;
    double groupCells = 0, groups = 0;
    for (int n = 13; n <= 400; ++n) {
        const std::optional<Candidate> c = MakeCandidate(n, 0);
        if (!c) continue;
        std::map<std::pair<int, int>, const BoardData_Bubble*> at;
        for (const BoardData_Bubble& b : c->level.bubbles) at[{b.x, b.y}] = &b;
        bool mirrored = true;
        for (auto& [xy, b] : at) mirrored = mirrored && at.contains({20 - xy.first, xy.second});
        if (mirrored) {
            ++symmetric;
            for (auto& [xy, b] : at) {
                const BoardData_Bubble* m = at.at({20 - xy.first, xy.second});
                if (b->bubbleType == BubbleType::Color && m->bubbleType == BubbleType::Color) {
                    EXPECT_EQ(b->bubbleColor, m->bubbleColor) << "level " << n << " cell " << xy.first << "," << xy.second;
                }
            }
        }
        if (n > 60) continue;
        // Same-colour groups among the colour cells.
        std::set<std::pair<int, int>> seen;
        for (auto& [xy, b] : at) {
            if (b->bubbleType != BubbleType::Color || seen.contains(xy)) continue;
            std::vector<std::pair<int, int>> open{xy};
            seen.insert(xy);
            int size = 0;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                ++size;
                for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}}) {
                    const auto it = at.find({x + dx, y + dy});
                    if (it != at.end() && it->second->bubbleType == BubbleType::Color &&
                        it->second->bubbleColor == b->bubbleColor && seen.insert(it->first).second)
                        open.push_back(it->first);
                }
            }
            groupCells += size * size, groups += size;
        }
    }
    EXPECT_GT(symmetric, 100);
    // Cell-weighted mean group size: the group a random colour cell belongs to.
    EXPECT_GE(groupCells / groups, 6.0);
}

TEST(LevelAudit, CurveChecksReadTheManifest) {
    auto manifest = [](auto&& measured) {
        std::map<int, nlohmann::json> entries;
        for (int n = 13; n <= LAST_LEVEL; ++n) {
            const Profile p = ProfileOf(n);
            entries[n] = {{"level", n}, {"tier", p.tier}, {"targetWinRate", p.targetWinRate},
                          {"averageWinRate", measured(n, p)}};
        }
        return entries;
    };
    EXPECT_EQ(CurveProblems(manifest([](int, const Profile& p) { return p.targetWinRate; })), std::vector<std::string>{});
    // Every level won 0.55: blocks far from their targets, hard levels too easy, no progression.
    const std::vector<std::string> flat = CurveProblems(manifest([](int, const Profile&) { return 0.55; }));
    auto mentions = [&](const char* word) {
        return std::any_of(flat.begin(), flat.end(), [&](const std::string& s) { return s.find(word) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("levels 13 to 100"));
    EXPECT_TRUE(mentions("hard levels"));
    EXPECT_TRUE(mentions("rank correlation"));
}

}  // namespace
}  // namespace Tolva::Glimmer::Levels
