/*
 * Checks the level checker in two ways: on files, where FindLevelFiles picks the paths and
 * CheckLevelFile reads and judges each one, and on boards built in memory, which go straight to
 * CheckLevelContent or CheckLevelWarnings. Most expectations are exact message texts, so a change
 * of wording in the checker must be made here too. Problems make a level fail, while warnings are
 * collected separately and leave the problem list empty. The shipped levels are also loaded
 * through LevelLoader, to show that the game reads what the checker accepts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "LevelTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "play/LevelChecker.h"
#include "play/LevelLoader.h"

namespace Tolva::Glimmer {
namespace {

namespace fs = std::filesystem;

// Ends each line with a newline and gives an empty text for no lines. It serves both as the text
// to search and as the failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// One broken level per rule; each holds exactly the faults it is named after.
TEST(LevelChecker, EachBrokenFixtureIsReportedWithItsOwnLine) {
    // A fragment starts with the colon that follows the path in the report. The line count is
    // exact, so a fixture that sets off a second rule fails even when the expected message is
    // present.
    const struct {
        const char* file;
        const char* fragment;
        size_t lines;
    } cases[] = {
        {"level_malformed_json.json", ": malformed JSON at line 14, column 1", 1},
        {"level_missing_field.json", ": missing field 'bubbleQuantity'", 1},
        {"level_wrong_value_type.json", ": cell (2,0): bubbleColor: expected an integer, got string \"red\"", 1},
        {"level_even_columns.json", ": columns: must be odd", 1},
        {"level_zero_columns.json", ": columns: must be from 5 to 41, got 0", 1},
        {"level_negative_rows.json", ": rows: must be from 1 to 200, got -1", 1},
        {"level_off_lattice.json", ": cell (2,1): off the lattice: x + y = 3 is odd", 1},
        {"level_off_grid.json", ": cell (7,1): x: 7 is off the grid (0 to 6)", 1},
        {"level_duplicate_cell.json", ": cell (2,0): duplicate cell: bubbles[1] and bubbles[6] are both here", 1},
        {"level_bad_type.json", ": cell (2,0): bubbleType: 21 (Bomb) is not a type a level can place", 1},
        {"level_unsupported_shield.json", ": cell (2,0): shieldType: 7 (Lock) is not a supported shield", 1},
        {"level_bad_colour.json", ": cell (2,0): bubbleColor: 7 is not a board colour", 1},
        {"level_colour_on_metal.json", ": cell (2,0): bubbleColor: a Metal bubble has no colour", 1},
        {"level_half_colour_on_metal.json", ": cell (2,0): halfColorType: a Metal bubble cannot have a half colour",
         1},
        {"level_shield_on_metal.json", ": cell (2,0): shieldType: a Metal bubble cannot have a shield, got 30 (Chains)",
         1},
        {"level_bad_half_colour.json", ": cell (2,0): halfColorType: 9 is not a half colour", 1},
        {"level_bad_queue_colour.json", ": colorInQueue[1]: 10 (Random) is not a board colour", 1},
        {"level_goals_not_rising.json", ": goals: must be positive and strictly rising, got 100, 100, 300", 1},
        {"level_zero_bubble_quantity.json", ": bubbleQuantity: must be at least 1, got 0", 1},
        {"level_rows_mismatch.json", ": rows: is 5 but the lowest cell is in row 1, so it should be 2", 1},
        // (2,2) hangs through row 1; (5,3) and (6,4) only touch each other.
        {"level_floating_cells.json", ": cell (5,3): does not hang from row 0 through other cells", 2},
        {"level_queue_colour_absent.json", ": colorInQueue[1]: 2 (Green) is not on the board", 1},
        {"level_no_colours.json", ": bubbles: no colour on the board", 1},
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (Testing::BrokenLevelsFolder() / c.file).string();
        const LevelReport report = CheckLevelFile(path);
        const std::vector<std::string>& problems = report.problems;
        EXPECT_EQ(problems.size(), c.lines) << Joined(problems);
        // Searching for path and fragment together ties the message to the start of a report line,
        // just after the file name.
        EXPECT_NE(Joined(problems).find(path + c.fragment), std::string::npos) << Joined(problems);
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // starts-with test.
        for (const std::string& line : problems) EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
        covered.insert(path);
    }
    // Comparing both sets catches a fixture without a row as well as a row whose file is not
    // found. Sets make the order irrelevant.
    const auto all = FindLevelFiles(Testing::BrokenLevelsFolder().string());
    ASSERT_TRUE(all.pOk()) << all.ErrorMessage();
    EXPECT_EQ(std::set<std::string>(all->begin(), all->end()), covered) << "every fixture has a row here";
}

TEST(LevelChecker, TheShippedLevelsPassAndLoadAsThreeColourLevels) {
    const fs::path folder = Testing::ShippedAssetRoot() / "Data" / "Levels";
    const auto files = FindLevelFiles(folder.string());
    ASSERT_TRUE(files.pOk()) << files.ErrorMessage();
    // The loop below would pass without checking anything if the folder were empty, and ids 1 to 3
    // are loaded further down.
    ASSERT_GE(files->size(), 3u);
    for (const std::string& file : *files) {
        const LevelReport report = CheckLevelFile(file);
        EXPECT_TRUE(report.pPasses()) << Joined(report.problems);
        EXPECT_TRUE(report.warnings.empty()) << Joined(report.warnings);
        ASSERT_TRUE(report.level.has_value());
    }

    // Loads the same levels by id, through the asset root and the path rule of the loader instead
    // of a direct file path.
    Platform::Resources resources(Testing::ShippedAssetRoot().string());
    const auto prefs = Platform::SqlitePreferences::OpenInMemory();
    const LevelLoader loader(resources, *prefs);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const std::optional<BoardData> level = loader.Load(id);
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->columns, 21);
        // Holds each colour once, so its size is the number of different colours on the board.
        std::set<BubbleColor> colours;
        for (const BoardData_Bubble& cell : level->bubbles) {
            EXPECT_EQ(cell.bubbleType, BubbleType::Color);
            EXPECT_EQ(cell.halfColorType, HalfColorType::None);
            EXPECT_EQ(cell.shieldType, ShieldType::None);
            colours.insert(cell.bubbleColor);
        }
        EXPECT_EQ(colours.size(), 3u);
    }
}

// Leaves the bubble type and shield at the defaults of BoardData_Bubble; tests that need others
// set them on the returned cell.
BoardData_Bubble At(int x, int y, BubbleColor color = BubbleColor::Blue, HalfColorType half = HalfColorType::None) {
    BoardData_Bubble cell;
    cell.x = x;
    cell.y = y;
    cell.bubbleColor = color;
    cell.halfColorType = half;
    return cell;
}

TEST(LevelChecker, HangingFollowsTheLatticeAndNeverWrapsAroundTheEdges) {
    BoardData level;
    // With 7 columns, counting cells row by row puts (0,2) at 2 * 7 + 0 = 14. One left and one up
    // is 14 - 8 = 6, the index of (6,0), and two left is 12, the index of (5,1). A search by index
    // alone would take both for neighbours, though x would be below 0.
    level.columns = 7;
    // (0,2) reaches (6,0) and (5,1) only by board index, through the left edge: it must float.
    // (4,2) hangs through (5,1); (3,3) through (4,2).
    level.bubbles = {At(6, 0), At(5, 1), At(0, 2), At(4, 2), At(3, 3)};
    // The lowest cell is in row 3, so four rows are right and the floating cell stays the only
    // problem.
    level.rows = 4;
    const auto problems = CheckLevelContent(level, "w.json");
    EXPECT_EQ(problems, std::vector<std::string>{"w.json: cell (0,2): does not hang from row 0 through other cells"});
}

TEST(LevelChecker, QueueColoursMayComeFromHalfColours) {
    BoardData level;
    level.columns = 7;
    level.rows = 1;
    level.bubbles = {At(0, 0, BubbleColor::Blue, HalfColorType::Red), At(2, 0, BubbleColor::Blue)};
    // Red occurs only as the half colour of (0,0) and Blue as a full colour, so both are accepted.
    // Violet is nowhere on the board, and its position in the queue gives the index 2 in the
    // message.
    level.colorInQueue = {BubbleColor::Red, BubbleColor::Blue, BubbleColor::Violet};
    const auto problems = CheckLevelContent(level, "q.json");
    EXPECT_EQ(problems, std::vector<std::string>{"q.json: colorInQueue[2]: 5 (Violet) is not on the board"});
}

TEST(LevelChecker, IceThatCanNeverFallIsAWarningNotAFault) {
    auto ice = [](int x, int y) {
        BoardData_Bubble cell = At(x, y, BubbleColor::Red);
        cell.shieldType = ShieldType::Ice;
        return cell;
    };
    BoardData_Bubble diamond = At(2, 0, BubbleColor::None);
    diamond.bubbleType = BubbleType::Diamond;
    BoardData level;
    level.columns = 7;
    level.rows = 3;
    level.colorInQueue = {BubbleColor::Red};
    // (0,0) in row 0; (3,1) under the diamond; (5,1) and (6,2) through it; (4,2) is bare, no warning.
    level.bubbles = {ice(0, 0), diamond, At(6, 0, BubbleColor::Red), ice(3, 1), ice(5, 1), At(4, 2), ice(6, 2)};
    // The ice must not appear among the problems: a level with such ice still passes the check.
    EXPECT_TRUE(CheckLevelContent(level, "d.json").empty()) << Joined(CheckLevelContent(level, "d.json"));
    // (5,1) also touches the bare bubble at (6,0), but it is still reported, because (3,1) links
    // it to the diamond at (2,0) without any bare bubble between. (6,2) is held the same way, one
    // step further along through (5,1).
    EXPECT_EQ(CheckLevelWarnings(level, "d.json"),
              (std::vector<std::string>{
                  "d.json: cell (0,0): warning: ice that can never fall (it is in row 0), so its Red bubble stays "
                  "and the level cannot be won",
                  "d.json: cell (3,1): warning: ice that can never fall (it hangs from row 0 through ice and diamonds "
                  "only), so its Red bubble stays and the level cannot be won",
                  "d.json: cell (5,1): warning: ice that can never fall (it hangs from row 0 through ice and diamonds "
                  "only), so its Red bubble stays and the level cannot be won",
                  "d.json: cell (6,2): warning: ice that can never fall (it hangs from row 0 through ice and diamonds "
                  "only), so its Red bubble stays and the level cannot be won"}));

    // Held through a bare colour bubble instead of the diamond, the same ice can fall.
    level.bubbles[1] = At(2, 0, BubbleColor::Red);
    // Ice in row 0 is reported whatever hangs beside it, so this shield has to go before the
    // warnings can be empty. The other ice now reaches row 0 only through bare bubbles.
    level.bubbles[0].shieldType = ShieldType::None;
    EXPECT_TRUE(CheckLevelWarnings(level, "d.json").empty()) << Joined(CheckLevelWarnings(level, "d.json"));
}

TEST(LevelChecker, FindsLevelFilesInLevelOrderAndRefusesMissingPaths) {
    Testing::TempAssets folder;
    // Three of these must be passed over: level_.json has nothing after the underscore, notes.json
    // has another prefix and level_3.txt another extension.
    for (const char* name : {"level_10.json", "level_2.json", "sub/level_1.json", "level_.json", "notes.json",
                             "level_3.txt", "level_tutorial.json"})
        folder.Write(name, "{}");
    const std::string root = folder.pRoot();
    // Named like levels but not files: found, so that the check can say what they are.
    fs::create_directories(root + "/level_4.json");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
    // checker has to recognise the file type without blocking.
    ASSERT_EQ(::mkfifo((root + "/level_7.json").c_str(), 0600), 0);
    const auto files = FindLevelFiles(folder.pRoot());
    ASSERT_TRUE(files.pOk()) << files.ErrorMessage();
    // Numbers sort by value, so 10 comes after 7 and not before 2. The name without a number
    // follows the numbered ones, and the subfolder comes after the files of its parent, even
    // though it holds level 1.
    EXPECT_EQ(*files, (std::vector<std::string>{root + "/level_2.json", root + "/level_4.json", root + "/level_7.json",
                                                root + "/level_10.json", root + "/level_tutorial.json",
                                                root + "/sub/level_1.json"}));
    EXPECT_EQ(*FindLevelFiles(root + "/level_4.json"), std::vector<std::string>{root + "/level_4.json"})
        << "a folder named like a level was meant as one";
    EXPECT_EQ(CheckLevelFile(root + "/level_4.json").problems,
              std::vector<std::string>{root + "/level_4.json: is a directory, not a regular file"});
    EXPECT_EQ(CheckLevelFile(root + "/level_7.json").problems,
              std::vector<std::string>{root + "/level_7.json: is a FIFO (named pipe), not a regular file"});

    const auto one = FindLevelFiles(root + "/notes.json");
    ASSERT_TRUE(one.pOk());
    EXPECT_EQ(*one, std::vector<std::string>{root + "/notes.json"}) << "a named file is checked whatever its name";

    // The two entry points differ for a missing path: the search fails as a whole, while the check
    // returns a report with one problem that carries the system's error text.
    const auto missing = FindLevelFiles(root + "/nowhere");
    ASSERT_FALSE(missing.pOk());
    EXPECT_NE(missing.ErrorMessage().find(root + "/nowhere: no such file or folder"), std::string::npos);
    EXPECT_EQ(CheckLevelFile(root + "/nowhere.json").problems,
              std::vector<std::string>{root + "/nowhere.json: cannot be read: No such file or directory"});
}

}  // namespace
}  // namespace Tolva::Glimmer
