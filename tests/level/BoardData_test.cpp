/*
 * Checks how a level moves between JSON and a BoardData record, and which problem lines a bad
 * level yields. Cell() and Level() build a small level, which a test may then spoil. ReadBoardData
 * fills a record the caller passes in and returns a list of problems, empty on success, while
 * ParseBoardData and ParseBoardDataText return a result that holds either the record or an error
 * message. The round trips go through ToJson and compare the outcome with what they started from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/BoardData.h"

namespace Tolva::Glimmer {
namespace {

using nlohmann::json;

// With only x and y given this is a plain blue bubble: type 0 is Color, colour 0 is Blue, no half
// colour, no shield. The caller must pick a place on the lattice, where x + y is even.
json Cell(int x, int y, int type = 0, int color = 0, int half = 0, int shield = 0) {
    return {{"x", x}, {"y", y}, {"bubbleType", type}, {"bubbleColor", color}, {"halfColorType", half},
            {"shieldType", shield}};
}

// The stated 3 rows are checked against the lowest cell, so a test that expects an exact list of
// problems, or none, needs a cell in row 2 or has to set rows itself.
json Level(json bubbles) {
    return {{"columns", 21}, {"rows", 3},           {"bubbleQuantity", 25},
            {"goals", {100, 200, 300}}, {"colorInQueue", {0}}, {"bubbles", std::move(bubbles)}};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(BoardData, DefaultsOfANewRecord) {
    const BoardData level;
    EXPECT_EQ(level.columns, 21);
    EXPECT_EQ(level.rows, 10);
    EXPECT_EQ(level.bubbleQuantity, 30);
    EXPECT_EQ(level.goals, (std::array<int, 3>{100, 200, 300}));
    // Cells sit in every second column, so 21 lattice columns give 11 places in an even row: 0, 2
    // and so on up to 20.
    EXPECT_EQ(level.displayColumns(), 11);
    const BoardData_Bubble cell;
    EXPECT_EQ(cell.bubbleType, BubbleType::Color);
    EXPECT_EQ(cell.bubbleColor, BubbleColor::Blue);
    EXPECT_EQ(cell.halfColorType, HalfColorType::None);
    EXPECT_EQ(cell.shieldType, ShieldType::None);
}

// Every kind a level may place: the ten cell types and the six shields, half colours on colour bubbles.
TEST(BoardData, AcceptsEveryCellTheBoardSupportsAndWritesItBackUnchanged) {
    json cells = json::array();
    const int types[] = {1, 2, 3, 10, 11, 12, 13, 14, 15};
    // The nine types other than Color carry colour -1 (None) and take the even columns 0 to 16 of
    // row 0. Type 15 comes last, at index 8.
    for (int i = 0; i < 9; ++i) cells.push_back(Cell(2 * i, 0, types[i], -1));
    const int shields[] = {0, 30, 31, 32, 33, 34};
    // For i = 5 this gives column 11, colour 5 (Violet), half colour 6 - 5 = 1 (Blue) and shield
    // 34 (Ice). Nine cells come before this loop, so that one is bubbles[14], checked below.
    for (int i = 0; i < 6; ++i) cells.push_back(Cell(2 * i + 1, 1, 0, i, 6 - i, shields[i]));
    cells.push_back(Cell(20, 2, 0, 5, 0, 0));
    json j = Level(cells);
    j["colorInQueue"] = {5, 0, 3};

    BoardData level;
    const std::vector<std::string> problems = ReadBoardData(j, "level_7.json", level);
    ASSERT_TRUE(problems.empty()) << Joined(problems);
    ASSERT_EQ(level.bubbles.size(), 16u);
    EXPECT_EQ(level.bubbles[8].bubbleType, BubbleType::Sniper_Violet);
    EXPECT_EQ(level.bubbles[8].bubbleColor, BubbleColor::None);
    EXPECT_EQ(level.bubbles[14].shieldType, ShieldType::Ice);
    EXPECT_EQ(level.bubbles[14].halfColorType, HalfColorType::Blue);
    EXPECT_EQ(level.colorInQueue, (std::vector<BubbleColor>{BubbleColor::Violet, BubbleColor::Blue,
                                                            BubbleColor::Yellow}));

    const json written = ToJson(level);
    EXPECT_EQ(written["bubbles"][0]["bubbleColor"], -1) << "enums are stored as their numbers";
    EXPECT_EQ(written, j) << "same field names and values as the file it came from";
    const auto again = ParseBoardData(written, "again");
    ASSERT_TRUE(again.pOk()) << again.ErrorMessage();
    EXPECT_EQ(*again, level);
}

TEST(BoardData, NamesTheFileTheCellAndTheField) {
    BoardData level;
    const auto problems = ReadBoardData(Level({Cell(0, 0), Cell(4, 2, 0, 7)}), "level_12.json", level);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0], "level_12.json: cell (4,2): bubbleColor: 7 is not a board colour");
}

// One pass lists everything, each cell's problems under that cell.
TEST(BoardData, ReportsEveryProblemOfALevelAtOnce) {
    // The cells after the first break these rules in turn: 3 + 0 is odd, a Metal bubble has a
    // colour, shield 7 sits on a place already taken, and x = 22 lies beyond column 20. The sum 22
    // + 2 is even, so no lattice line is expected for the last.
    json j = Level({Cell(0, 0), Cell(3, 0), Cell(2, 0, 1, 2), Cell(0, 0, 0, 1, 0, 7), Cell(22, 2)});
    j["columns"] = 21;
    j["colorInQueue"] = {0, -1};
    j.erase("bubbleQuantity");
    BoardData level;
    const auto problems = ReadBoardData(j, "x.json", level);
    const std::vector<std::string> expected = {
        "x.json: missing field 'bubbleQuantity'",
        "x.json: colorInQueue[1]: -1 (None) is not a board colour",
        "x.json: cell (3,0): off the lattice: x + y = 3 is odd (row 0 uses even columns)",
        "x.json: cell (2,0): bubbleColor: a Metal bubble has no colour: expected -1 (None), got 2 (Green)",
        "x.json: cell (0,0): shieldType: 7 (Lock) is not a supported shield (None, Chains, DoubleChains, Slime, "
        "Water or Ice)",
        "x.json: cell (0,0): duplicate cell: bubbles[0] and bubbles[3] are both here",
        "x.json: cell (22,2): x: 22 is off the grid (0 to 20)",
    };
    // The whole vector is compared, so the order counts too: level fields first, then the cells in
    // file order, with a duplicate reported under the later of the two.
    EXPECT_EQ(problems, expected);
}

// Hostile files: each is refused with a line that says why, and nothing overflows or crashes.
TEST(BoardData, RefusesHostileInputWithoutCrashing) {
    json hugeRows = Level({Cell(0, 0)});
    hugeRows["rows"] = 2000000000;
    // The sum 2000000002 is even, so the lattice rule holds. The expected limit of 199 comes from
    // the 200 rows a board may have, not from the 3 rows this level states.
    json farDown = Level({Cell(0, 0), Cell(1, 2000000001)});
    json bigNumber = Level({Cell(0, 0)});
    bigNumber["bubbles"][0]["x"] = 1e20;
    // x is the largest 32-bit int, so adding y = 1 would overflow, which is undefined for signed
    // integers. The expected answer is therefore the range check on x.
    json farRight = Level({Cell(2147483647, 1)});
    json shortGoals = Level({Cell(0, 0)});
    shortGoals["goals"] = {100, 200};
    json notCells = Level({Cell(0, 0)});
    notCells["bubbles"] = {1, Cell(2, 0)};

    const struct {
        const char* name;
        json input;
        const char* fragment;
    } cases[] = {
        {"array at the top", json::array(), "expected an object"},
        {"null", json(), "expected an object"},
        {"bubbles not an array", json{{"columns", 21}, {"bubbles", 5}}, "bubbles: expected an array"},
        {"a cell that is not an object", notCells, "bubbles[0]: expected an object"},
        {"two billion rows", hugeRows, "rows: must be from 1 to 200, got 2000000000"},
        {"a cell far down", farDown, "cell (1,2000000001): y: 2000000001 is off the grid (0 to 199)"},
        {"a number too big for an int", bigNumber, "bubbles[0]: x: 1e+20 is out of range"},
        {"x + y overflows int", farRight, "cell (2147483647,1): x: 2147483647 is off the grid"},
        {"two goals", shortGoals, "goals: expected 3 scores, got 2"},
    };
    for (const auto& c : cases) {
        BoardData level;
        const auto problems = ReadBoardData(c.input, "f.json", level);
        EXPECT_NE(Joined(problems).find(c.fragment), std::string::npos) << c.name << ":\n" << Joined(problems);
        EXPECT_FALSE(ParseBoardData(c.input, "f.json").pOk()) << c.name;
    }
}

// The bounds are inclusive, and the largest board they allow loads from a file under the cap.
TEST(BoardData, TheBoundsAreInclusiveAndTheLargestBoardFitsTheFileCap) {
    const struct {
        // lowestRow is separate from rows so that a case can keep the two in step, as 201 rows
        // with a cell in row 200, or make them disagree, as the last case does.
        int columns, rows, lowestRow;
        const char* problem;  // "" when the level loads
    } cases[] = {
        {5, 1, 0, ""},
        {41, 200, 199, ""},
        {3, 1, 0, "columns: must be from 5 to 41, got 3"},
        {43, 1, 0, "columns: must be from 5 to 41, got 43"},
        {21, 0, 0, "rows: must be from 1 to 200, got 0"},
        {21, 201, 200, "rows: must be from 1 to 200, got 201"},
        {21, 3, 1, "rows: is 3 but the lowest cell is in row 1, so it should be 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.rows << " rows");
        json cells = json::array();
        // One cell per row, at x = 0 in even rows and x = 1 in odd ones, keeps x + y even and fits
        // the narrowest board.
        for (int y = 0; y <= c.lowestRow; ++y) cells.push_back(Cell(y % 2, y));
        json j = Level(cells);
        j["columns"] = c.columns;
        j["rows"] = c.rows;
        BoardData level;
        const auto problems = ReadBoardData(j, "b.json", level);
        if (*c.problem == '\0') EXPECT_TRUE(problems.empty()) << Joined(problems);
        else EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
    }

    BoardData largest;
    largest.columns = BoardData::MAX_COLUMNS;
    largest.rows = BoardData::MAX_ROWS;
    for (int y = 0; y < largest.rows; ++y)
        for (int x = y % 2; x < largest.columns; x += 2)
            largest.bubbles.push_back({x, y, BubbleType::Color, BubbleColor::Red});
    // An even row of 41 columns holds 21 cells and an odd row 20, so 200 rows make 100 * 41 =
    // 4100.
    EXPECT_EQ(largest.bubbles.size(), 4100u);
    const std::string text = ToJson(largest).dump(8);
    EXPECT_LT(text.size(), BoardData::MAX_FILE_BYTES) << "written out one field per line, deeply indented";
    const auto again = ParseBoardDataText(text, "largest.json");
    ASSERT_TRUE(again.pOk()) << again.ErrorMessage();
    EXPECT_EQ(*again, largest);
}

TEST(BoardData, MalformedTextIsRefusedWithItsPosition) {
    const auto level = ParseBoardDataText("{\"columns\": 21,\n  \"rows\": }", "level_3.json");
    ASSERT_FALSE(level.pOk());
    EXPECT_NE(level.ErrorMessage().find("level_3.json: malformed JSON at line 2"), std::string::npos)
        << level.ErrorMessage();
}

}  // namespace
}  // namespace Tolva::Glimmer
