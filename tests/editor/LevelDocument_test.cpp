#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"
#include "level/LevelText.h"

namespace Tolva::Glimmer::Editor {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of the test's own, removed at the end.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        path = fs::temp_directory_path() / ("glimmer-editor-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Whatever level files ship (they are made again from time to time): the tutorials, then every
// 97th level and the last one, so the sample reaches every tier.
std::vector<fs::path> ShippedSample() {
    std::vector<int> numbers;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels")) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("level_") && name.ends_with(".json"))
            numbers.push_back(std::stoi(name.substr(6, name.size() - 11)));
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<fs::path> out;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] <= AUTHORED_LEVELS || i % 97 == 0 || i + 1 == numbers.size())
            out.push_back(fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / ("level_" + std::to_string(numbers[i]) + ".json"));
    return out;
}

TEST(EditorSaving, AShippedLevelOpenedAndSavedUnchangedIsTheSameBytes) {
    const std::vector<fs::path> sample = ShippedSample();
    ASSERT_GE(sample.size(), 20u);
    ScratchFolder scratch;
    for (const fs::path& shipped : sample) {
        SCOPED_TRACE(shipped.string());
        Platform::Result<BoardData> read = ReadLevelForEditing(shipped.string());
        ASSERT_TRUE(read) << read.ErrorMessage();
        const LevelDocument document(*read);
        const fs::path saved = scratch.path / shipped.filename();
        const Platform::Status status = SaveLevel(document.pLevel(), saved.string());
        ASSERT_TRUE(status) << status.ErrorMessage();
        EXPECT_EQ(ReadBytes(saved), ReadBytes(shipped));
    }
}

TEST(EditorSaving, TheTextFormatReadsBackToTheSameLevel) {
    ScratchFolder scratch;
    for (int n = 1; n <= AUTHORED_LEVELS; ++n) {
        SCOPED_TRACE(n);
        const fs::path shipped = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / ("level_" + std::to_string(n) + ".json");
        Platform::Result<BoardData> read = ReadLevelForEditing(shipped.string());
        ASSERT_TRUE(read) << read.ErrorMessage();
        const fs::path text = scratch.path / ("level_" + std::to_string(n) + ".txt");
        const Platform::Status status = SaveLevelText(*read, n, text.string());
        ASSERT_TRUE(status) << status.ErrorMessage();
        Platform::Result<BoardData> again = ReadLevelForEditing(text.string());
        ASSERT_TRUE(again) << again.ErrorMessage();
        EXPECT_EQ(*again, *read);
    }
    Platform::Result<BoardData> level13 = ReadLevelForEditing(
        (fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_13.json").string());
    ASSERT_TRUE(level13);
    const Platform::Status refused = SaveLevelText(*level13, 13, (scratch.path / "level_13.txt").string());
    EXPECT_EQ(refused.ErrorMessage(), "not saved: the text format is for levels 1 to 12 (this is level 13)");
}

// A small level the checker accepts: a row of red and blue hanging from the top.
BoardData SmallLevel() {
    LevelDocument d(EmptyLevel(11));
    for (int x = 0; x < 11; x += 2) EXPECT_TRUE(d.Use(x, 0, *PaletteEntryNamed(x < 6 ? "Red" : "Blue")));
    return d.pLevel();
}

TEST(EditorSaving, ARefusedSaveNamesTheProblemAndWritesNothing) {
    ScratchFolder scratch;
    struct Case {
        const char* what;
        BoardData level;
        std::string message;
    };
    BoardData floating = SmallLevel();
    floating.bubbles.push_back({.x = 5, .y = 3, .bubbleColor = BubbleColor::Red});
    floating = Canonical(floating);
    BoardData queue = SmallLevel();
    queue.colorInQueue = {BubbleColor::Green};
    BoardData goals = SmallLevel();
    goals.goals = {500, 400, 900};
    const Case cases[] = {
        {"empty board", EmptyLevel(), "not saved: level_40.json: rows: must be from 1 to 200, got 0"},
        {"a cell off the top", floating, "not saved: level_40.json: cell (5,3): does not hang from row 0 through other cells"},
        {"a queue colour not on the board", queue, "not saved: level_40.json: colorInQueue[0]: 2 (Green) is not on the board"},
        {"goals not rising", goals, "not saved: level_40.json: goals: must be positive and strictly rising, got 500, 400, 900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = scratch.path / "level_40.json";
        const Platform::Status status = SaveLevel(c.level, path.string());
        EXPECT_FALSE(status);
        EXPECT_EQ(status.ErrorMessage(), c.message);
        EXPECT_FALSE(fs::exists(path));
        // The checker's own verdict on the same record names the same problem.
        const LevelReport report = CheckLevel(c.level, "level_40.json");
        ASSERT_FALSE(report.problems.empty());
        EXPECT_EQ("not saved: " + report.problems.front(), c.message);
    }
    EXPECT_TRUE(SaveLevel(SmallLevel(), (scratch.path / "level_40.json").string()));
}

TEST(EditorSaving, TheCellsALineNamesAreOutlined) {
    EXPECT_EQ(CellsNamed({"level_4.json: cell (5,3): does not hang", "level_4.json: goals: bad", "x: cell (12,40): y"}),
              (std::vector<std::pair<int, int>>{{5, 3}, {12, 40}}));
}

// Random edits of every kind, then undone one by one: each undo gives back the board before that
// edit, and the last gives the level as it was opened; redone, the edits come back in order.
TEST(EditorHistory, TwoHundredRandomEditsUndoneGiveTheOriginal) {
    Platform::Result<BoardData> opened =
        ReadLevelForEditing((fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_30.json").string());
    ASSERT_TRUE(opened);
    LevelDocument d(*opened);
    const BoardData original = d.pLevel();
    std::mt19937 random(44);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<PaletteEntry>& palette = Palette();
    std::vector<BoardData> states{original};
    int made = 0;
    for (int attempt = 0; made < 200 && attempt < 20000; ++attempt) {
        const int x = pick(d.pLevel().columns), y = pick(d.pLevel().rows + 3);
        const int cx = (x + y) % 2 == 0 ? x : std::max(0, x - 1);
        bool changed = false;
        switch (pick(10)) {
            case 0: changed = d.Fill(cx, y, palette[static_cast<size_t>(pick(static_cast<int>(palette.size())))]); break;
            case 1: changed = d.MirrorLeftRight(); break;
            case 2: changed = d.ShiftRows(pick(2) ? 1 : -1); break;
            case 3: changed = d.SetColumns(d.pLevel().columns + (pick(2) ? 2 : -2)); break;
            case 4: changed = d.SetQuantity(1 + pick(60)); break;
            case 5: changed = d.SetGoal(pick(3), 100 * (1 + pick(90))); break;
            case 6: changed = pick(2) ? d.AddQueueColor(static_cast<BubbleColor>(pick(6))) : d.RemoveLastQueueColor(); break;
            default: changed = d.Use(cx, y, palette[static_cast<size_t>(pick(static_cast<int>(palette.size())))]);
        }
        if (!changed) {
            EXPECT_EQ(d.pLevel(), states.back()) << "a refused edit changed the level";
            continue;
        }
        ++made;
        EXPECT_NE(d.pLevel(), states.back());
        states.push_back(d.pLevel());
    }
    ASSERT_EQ(made, 200);
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(d.Undo());
        ASSERT_EQ(d.pLevel(), states[i - 1]) << "after undoing edit " << i;
    }
    EXPECT_FALSE(d.Undo());
    EXPECT_EQ(ToLevelFileText(d.pLevel()), ToLevelFileText(original));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(d.Redo());
        ASSERT_EQ(d.pLevel(), states[i]);
    }
    EXPECT_FALSE(d.Redo());
    // A new edit after undoing drops what could have been redone.
    ASSERT_TRUE(d.Undo());
    ASSERT_TRUE(d.SetQuantity(d.pLevel().bubbleQuantity == 7 ? 8 : 7));
    EXPECT_FALSE(d.pCanRedo());
}

// A stroke over many cells is one step back; a change after it is a step of its own.
TEST(EditorHistory, AStrokeIsOneStepOfTheHistory) {
    LevelDocument d(SmallLevel());
    const BoardData before = d.pLevel();
    d.BeginStroke();
    for (int x = 1; x < 11; x += 2) EXPECT_TRUE(d.Use(x, 1, *PaletteEntryNamed("Green")));
    d.EndStroke();
    const BoardData stroked = d.pLevel();
    EXPECT_TRUE(d.SetQuantity(12));
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.pLevel(), stroked);
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.pLevel(), before);
    EXPECT_FALSE(d.Undo());
    EXPECT_TRUE(d.Redo());
    EXPECT_EQ(d.pLevel(), stroked);
    // A stroke that changed nothing leaves no step.
    d.BeginStroke();
    EXPECT_FALSE(d.Use(1, 1, *PaletteEntryNamed("Green")));
    d.EndStroke();
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.pLevel(), before);
}

TEST(EditorTools, EachToolChangesWhatItSays) {
    LevelDocument d(SmallLevel());  // r r r b b b across row 0 of 11 columns
    // A modifier goes on colour bubbles only, and a colour painted over keeps it.
    EXPECT_TRUE(d.Use(0, 0, *PaletteEntryNamed("Chains")));
    EXPECT_TRUE(d.Use(0, 0, *PaletteEntryNamed("Green")));
    EXPECT_EQ(d.CellAt(0, 0)->shieldType, ShieldType::Chains);
    EXPECT_EQ(d.CellAt(0, 0)->bubbleColor, BubbleColor::Green);
    EXPECT_TRUE(d.Use(2, 0, *PaletteEntryNamed("Metal")));
    EXPECT_FALSE(d.Use(2, 0, *PaletteEntryNamed("HalfBlue")));
    EXPECT_EQ(d.pLastRefusal(), "HalfBlue goes on a colour bubble only");
    EXPECT_FALSE(d.Use(1, 0, *PaletteEntryNamed("Red")));  // off the lattice
    // Fill takes the connected run of alike cells: the three blues, not the reds.
    EXPECT_TRUE(d.Fill(6, 0, *PaletteEntryNamed("Yellow")));
    for (int x : {6, 8, 10}) EXPECT_EQ(d.CellAt(x, 0)->bubbleColor, BubbleColor::Yellow);
    EXPECT_EQ(d.CellAt(4, 0)->bubbleColor, BubbleColor::Red);
    // Mirror: column x goes to columns - 1 - x.
    EXPECT_TRUE(d.MirrorLeftRight());
    EXPECT_EQ(d.CellAt(10, 0)->bubbleColor, BubbleColor::Green);
    EXPECT_EQ(d.CellAt(8, 0)->bubbleType, BubbleType::Metal);
    // Shift down by two rows, then up again; up once more would leave the top.
    EXPECT_TRUE(d.ShiftRows(1));
    EXPECT_EQ(d.pLevel().rows, 3);
    EXPECT_EQ(d.CellAt(10, 2)->bubbleColor, BubbleColor::Green);
    EXPECT_TRUE(d.ShiftRows(-1));
    EXPECT_FALSE(d.ShiftRows(-1));
    // Narrower: cells beyond the new edge go; an even width is refused.
    EXPECT_FALSE(d.SetColumns(8));
    EXPECT_TRUE(d.SetColumns(7));
    EXPECT_EQ(d.pLevel().bubbles.size(), 4u);
    EXPECT_TRUE(d.Use(6, 0, *PaletteEntryNamed("Erase")));
    EXPECT_EQ(d.pLevel().bubbles.size(), 3u);
}

}  // namespace
}  // namespace Tolva::Glimmer::Editor
