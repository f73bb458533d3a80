/*
 * Checks how the loader turns level numbers into boards and how it keeps the player's progress.
 * The fixture joins a temporary asset folder, an in-memory preference store and a loader reading
 * from both, so a test writes level JSON or preference keys and then asks the loader. Progress
 * tests look at the stored ids. Loading tests look at the returned optional together with the
 * captured log, which tells a missing level (no value, no line) from a broken one (no value, one
 * error line). A log capture has to be open before the load it watches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "LevelTestSupport.h"
#include "contracts/Constants.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "play/LevelLoader.h"

namespace Tolva::Glimmer {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Platform::SqlitePreferences;

// A small valid level whose bubbleQuantity is the caller's mark: tests give each file a different
// number and read it back to tell which file was loaded. The second cell is a metal bubble, which
// carries colour -1.
std::string LevelText(int bubbleQuantity) {
    return R"({"columns": 5, "rows": 1, "bubbleQuantity": )" + std::to_string(bubbleQuantity) +
           R"(, "goals": [10, 20, 30], "colorInQueue": [4],
  "bubbles": [{"x": 0, "y": 0, "bubbleType": 0, "bubbleColor": 4, "halfColorType": 0, "shieldType": 0},
              {"x": 2, "y": 0, "bubbleType": 1, "bubbleColor": -1, "halfColorType": 0, "shieldType": 0}]})";
}

// A level text with these columns and rows and these cells (JSON objects, comma separated).
std::string LevelText(const std::string& columns, const std::string& rows, const std::string& cells) {
    // Columns and rows go into the JSON unquoted and unchecked, so a caller can put in sizes far
    // outside the allowed range. The other fields stay valid, which leaves the size or the cells
    // as the reason for a refusal.
    return R"({"columns": )" + columns + R"(, "rows": )" + rows +
           R"(, "bubbleQuantity": 10, "goals": [10, 20, 30], "colorInQueue": [], "bubbles": [)" + cells + "]}";
}

// The defaults describe a plain bubble of colour 4 without a shield, so a call names only what
// differs: CellText(2, 0, 1, -1, 34) is a metal bubble with a shield.
std::string CellText(int x, int y, int type = 0, int color = 4, int shield = 0) {
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"bubbleType\": " +
           std::to_string(type) + ", \"bubbleColor\": " + std::to_string(color) +
           ", \"halfColorType\": 0, \"shieldType\": " + std::to_string(shield) + "}";
}

class LevelLoaderTest : public ::testing::Test {
protected:
    // Declaration order matters: the resources take their root from the assets, and the loader is
    // given the resources and the preferences, so it is built last and destroyed first.
    Testing::TempAssets _assets;
    std::unique_ptr<SqlitePreferences> _prefs = SqlitePreferences::OpenInMemory();
    Platform::Resources _resources{_assets.pRoot()};
    LevelLoader _loader{_resources, *_prefs};

    // Counts error lines alone; lines of other levels do not add to the result.
    size_t ErrorLines(ScopedLogCapture& capture) {
        size_t count = 0;
        for (const auto& line : capture->Lines()) count += line.level == LogLevel::Error ? 1 : 0;
        return count;
    }
};

TEST_F(LevelLoaderTest, WithoutStoredProgressEveryLevelIdIsOne) {
    EXPECT_EQ(_loader.GetSelectedLevelId(), 1);
    EXPECT_EQ(_loader.GetHighestPlayedLevelId(), 1);
    EXPECT_EQ(_loader.GetHighestLoseLevelId(), 1);

    // The lose id has a key of its own; writing it must not create the keys of the selected or the
    // highest level.
    _loader.SetHighestLoseLevelId(7);
    EXPECT_EQ(_loader.GetHighestLoseLevelId(), 7);
    EXPECT_EQ(_prefs->GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID), 7);
    EXPECT_FALSE(_prefs->HasKey(Constants::PREFS_LAST_LEVEL_ID));
    EXPECT_FALSE(_prefs->HasKey(Constants::PREFS_CURRENT_LEVEL_ID));
}

TEST_F(LevelLoaderTest, CompletingALevelSelectsTheNextAndUnlocksItOnlyWhenItIsNew) {
    // Zero can stand for "no key" because no row stores level 0.
    const int ABSENT = 0;
    const struct {
        const char* name;
        int selected, highest;  // stored before; ABSENT = no key
        int selectedAfter, highestAfter;
    } cases[] = {
        {"first win with nothing stored", ABSENT, ABSENT, 2, 2},
        {"normal advance", 5, 5, 6, 6},
        {"replaying an old level", 3, 10, 4, 10},
        {"replaying the level just below the highest", 9, 10, 10, 10},
        {"winning the last stage", 2500, 2500, 2500, 2500},
        {"winning the stage before the last", 2499, 2499, 2500, 2500},
        {"a selection stored beyond the last stage", 3000, 2500, 2500, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one loader and one store, so the keys of the row before must go; the
        // ABSENT row depends on finding none.
        _prefs->DeleteAll();
        if (c.selected != ABSENT) _prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, c.selected);
        if (c.highest != ABSENT) _prefs->SetInt(Constants::PREFS_CURRENT_LEVEL_ID, c.highest);
        // Two rules meet here. The selection moves on by one but stops at 2500, and the highest
        // level rises only if the new selection passes it: 3 with highest 10 gives 4 and 10, while
        // 5 with highest 5 gives 6 and 6.
        _loader.CompleteLastLevel();
        EXPECT_EQ(_loader.GetSelectedLevelId(), c.selectedAfter);
        EXPECT_EQ(_loader.GetHighestPlayedLevelId(), c.highestAfter);
        // Reads the store directly, because a getter that computed or clamped its answer could
        // hide a value that was never saved.
        EXPECT_EQ(_prefs->GetInt(Constants::PREFS_LAST_LEVEL_ID), c.selectedAfter) << "written, not only derived";
    }
}

TEST_F(LevelLoaderTest, LoadsALevelByNumberFromDataLevels) {
    EXPECT_EQ(LevelLoader::LevelPath(12), "Data/Levels/level_12");
    _assets.Write("Data/Levels/level_12.json", LevelText(17));
    ScopedLogCapture capture;

    EXPECT_TRUE(_loader.Exists(12));
    EXPECT_FALSE(_loader.Exists(1));
    const std::optional<BoardData> level = _loader.Load(12);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->columns, 5);
    EXPECT_EQ(level->bubbleQuantity, 17);
    ASSERT_EQ(level->bubbles.size(), 2u);
    EXPECT_EQ(level->bubbles[1].bubbleType, BubbleType::Metal);
    EXPECT_EQ(level->colorInQueue, std::vector<BubbleColor>{BubbleColor::Red});
    // A valid level loads silently, so a log line always means something to look at.
    EXPECT_TRUE(capture->Lines().empty());
}

// A level handed in for a try-out is what its number loads, file or no file, until it is cleared;
// other numbers still load their files.
TEST_F(LevelLoaderTest, ATryOutLevelStandsInForItsNumberUntilCleared) {
    _assets.Write("Data/Levels/level_12.json", LevelText(17));
    _assets.Write("Data/Levels/level_3.json", LevelText(33));
    // Works on a copy of the loaded board; the file keeps 17, so a 4 can come only from the
    // try-out.
    BoardData edited = *_loader.Load(12);
    edited.bubbleQuantity = 4;
    _loader.SetTryOut(12, edited);
    EXPECT_EQ(_loader.Load(12)->bubbleQuantity, 4);
    EXPECT_EQ(_loader.Load(3)->bubbleQuantity, 33);
    _loader.SetTryOut(40, edited);  // a new level the assets do not have
    EXPECT_TRUE(_loader.Exists(40));
    // There is one try-out slot: setting level 40 pushed out level 12, which loads its file again.
    EXPECT_EQ(_loader.Load(12)->bubbleQuantity, 17);
    EXPECT_EQ(_loader.Load(40)->bubbleQuantity, 4);
    _loader.ClearTryOut();
    EXPECT_FALSE(_loader.Exists(40));
    EXPECT_FALSE(_loader.Load(40).has_value());
}

// The stored names are easy to swap: PREFS_LAST_LEVEL_ID holds the selected level and
// PREFS_CURRENT_LEVEL_ID the highest played. Different ids and quantities (2 with 22, 5 with 55)
// make a mix-up visible.
TEST_F(LevelLoaderTest, LastLevelIsTheSelectedOneAndCurrentLevelTheHighest) {
    _assets.Write("Data/Levels/level_2.json", LevelText(22));
    _assets.Write("Data/Levels/level_5.json", LevelText(55));
    _prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 2);
    _prefs->SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 5);
    ASSERT_TRUE(_loader.LoadLastLevel().has_value());
    ASSERT_TRUE(_loader.LoadCurrentLevel().has_value());
    EXPECT_EQ(_loader.LoadLastLevel()->bubbleQuantity, 22);
    EXPECT_EQ(_loader.LoadCurrentLevel()->bubbleQuantity, 55);
}

TEST_F(LevelLoaderTest, AMissingLevelIsNulloptWithoutALogLine) {
    _assets.Write("Data/Levels/level_1.json", LevelText(10));
    ScopedLogCapture capture;
    // Level 1 was written, so the levels folder exists and it is just the file that is absent.
    // Zero and negative numbers count as missing too, not as errors.
    EXPECT_FALSE(_loader.Load(2).has_value());
    EXPECT_FALSE(_loader.Load(-1).has_value());
    EXPECT_FALSE(_loader.Load(0).has_value());
    EXPECT_TRUE(capture->Lines().empty());

    Platform::Resources noRoot("");
    const LevelLoader loader(noRoot, *_prefs);
    EXPECT_FALSE(loader.Load(1).has_value());
}

// Broken levels, and files that once hung, overflowed or fooled the game: each is refused at once
// with one error line that names the file and says what is wrong, and the game goes on.
TEST_F(LevelLoaderTest, ABrokenLevelIsNulloptWithOneErrorLineNamingTheFileAndEveryProblem) {
    namespace fs = std::filesystem;
    const std::string cell = CellText(0, 0);
    const std::string file = _assets.pRoot() + "/Data/Levels/level_9.json";
    // Cells in rows 0 to 3. Rows count from zero, so the lowest row 3 needs a height of 3 + 1 = 4,
    // the number the message proposes.
    const std::string downToRow3 = cell + "," + CellText(1, 1) + "," + CellText(2, 2) + "," + CellText(3, 3);
    const struct {
        const char* name;
        std::string text;            // the level file's text, or
        std::function<void()> make;  // what else to put at its place
        std::vector<std::string> fragments;
    } cases[] = {
        {"malformed", "{\"columns\": 21,", {}, {"malformed JSON at line 1"}},
        {"empty file", "", {}, {"malformed JSON"}},
        {"two faults",
         R"({"columns": 20, "rows": 1, "bubbleQuantity": 5, "goals": [1, 2, 3], "colorInQueue": [0],
             "bubbles": [{"x": 0, "y": 0, "bubbleType": 0, "bubbleColor": 9, "halfColorType": 0, "shieldType": 0}]})",
         {},
         {"(2 problems)", "columns: must be odd", "cell (0,0): bubbleColor: 9 is not a board colour"}},
        {"columns at the int limit", LevelText("2147483647", "1", cell), {},
         {"columns: must be from 5 to 41, got 2147483647"}},
        {"two below the int limit", LevelText("2147483645", "1", cell), {},
         {"columns: must be from 5 to 41, got 2147483645"}},
        {"a billion columns", LevelText("1000000001", "1", cell), {},
         {"columns: must be from 5 to 41, got 1000000001"}},
        {"one column", LevelText("1", "1", cell), {}, {"columns: must be from 5 to 41, got 1"}},
        {"even columns", LevelText("20", "1", cell), {}, {"columns: must be odd"}},
        {"a hundred million rows", LevelText("21", "100000000", cell), {},
         {"rows: must be from 1 to 200, got 100000000"}},
        {"rows above the lowest cell", LevelText("21", "1", downToRow3), {},
         {"rows: is 1 but the lowest cell is in row 3, so it should be 4"}},
        {"a shield on a metal bubble", LevelText("21", "1", cell + "," + CellText(2, 0, 1, -1, 34)), {},
         {"cell (2,0): shieldType: a Metal bubble cannot have a shield, got 34 (Ice)"}},
        {"a FIFO", "", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         {"is a FIFO (named pipe), not a regular file"}},
        {"a link to /dev/zero", "", [&] { fs::create_symlink("/dev/zero", file); },
         {"is a character device, not a regular file"}},
        {"a directory", "", [&] { fs::create_directories(file); }, {"is a directory, not a regular file"}},
        {"a file over the cap", std::string(BoardData::MAX_FILE_BYTES + 1, ' '), {}, {"bytes, over the limit of"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Clears what the previous row left, be it a file, pipe, link or folder. A link is removed
        // itself, not followed to its target, and the error_code overload reports a failure
        // instead of throwing.
        fs::remove_all(file, ignored);
        if (c.make) {
            // Write creates the parent folders itself, but the make functions need them to be
            // there already.
            fs::create_directories(fs::path(file).parent_path());
            c.make();
        } else {
            _assets.Write("Data/Levels/level_9.json", c.text);
        }
        // Opened after the set-up, so the lines counted come from the load alone.
        ScopedLogCapture capture;
        EXPECT_FALSE(_loader.Load(9).has_value());
        // ASSERT rather than EXPECT, since the next line reads the first log entry.
        ASSERT_EQ(ErrorLines(capture), 1u);
        const std::string line = capture->Lines().at(0).text;
        EXPECT_NE(line.find("Level 9"), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        // Has to hold for the row with two problems as well: both are joined into the same line.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        for (const std::string& fragment : c.fragments) EXPECT_NE(line.find(fragment), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
