#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "board/Board.h"
#include "composition/GameApp.h"
#include "contracts/GlobalData.h"
#include "editor/EditorScene.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/support/HeadlessSettings.h"

namespace Tolva::Glimmer::Editor {
namespace {

namespace fs = std::filesystem;
using namespace Tolva::Platform;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first shipped level (they are made again from time to time) that `fits`.
int FirstShipped(const std::function<bool(const BoardData&)>& fits) {
    for (int n = 13; n <= 2500; ++n) {
        const fs::path path = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / ("level_" + std::to_string(n) + ".json");
        if (!fs::exists(path)) continue;
        Result<BoardData> level = ReadLevelForEditing(path.string());
        if (level && fits(*level)) return n;
    }
    ADD_FAILURE() << "no shipped level fits";
    return 13;
}

bool HasCell40(const BoardData& level) {
    for (const BoardData_Bubble& b : level.bubbles)
        if (b.x == 4 && b.y == 0) return true;
    return false;
}

// The game's app, headless, opened on the editor with a copy of a shipped level in a folder of the
// test's own (the editor saves there).
class EditorSceneTest : public ::testing::Test {
protected:
    void Open(int shipped) {
        Open("level_" + std::to_string(shipped) + ".json", [&](const fs::path& to) {
            fs::copy_file(fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / to.filename(), to);
        });
    }
    void Open(const std::string& name, const std::function<void(const fs::path&)>& write) {
        GlobalData::ResetForTests();
        char pattern[] = "/tmp/glimmer-editor-scene-XXXXXX";
        _dir = mkdtemp(pattern);
        file = _dir / name;
        write(file);
        AppSettings s = Testing::HeadlessSettings((_dir / "data").string(), 3, GLIMMER_TEST_ASSET_ROOT);
        s.stores = AppSettings::StoreChoice::Memory;
        app = std::make_unique<App>(s, "");
        InstallGameApp(*app, SafeAreaInset{}, SimulatedAdNetworksSettings::Defaults(), nullptr);
        auto opened = OpenEditorSession(file.string(), app->pResources());
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        session = std::move(opened.Value());
        RegisterEditorScene(*app, *session);
        app->pScenes().LoadSceneNow(BUILD_INDEX);
        app->Start();
        app->pLoop().RunFrames(2);
    }
    ~EditorSceneTest() override {
        app.reset();
        GlobalData::ResetForTests();
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    HeadlessBackend& Backend() { return *app->pHeadless(); }
    int64_t Next() { return Backend().pFrame() + 1; }
    Board& GameBoard() { return app->pScenes().pActiveContainer()->Resolve<Board>(); }
    Vec2 ScreenOfCell(int x, int y) {
        return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(GameBoard().GetWorldPosition(x, y),
                                                                        app->pBackend().pScreen());
    }
    void Key(KeyPress key) {
        Backend().PressKeyAt(Next(), std::move(key));
        app->pLoop().RunFrames(2);
    }

    std::unique_ptr<App> app;
    std::unique_ptr<EditorSession> session;
    fs::path file;

private:
    fs::path _dir;
};

// The wheel scrolls a board taller than the screen, within its rows; the board moves with it.
TEST_F(EditorSceneTest, TheWheelScrollsATallBoardWithinItsRows) {
    // Thirty rows: a zigzag chain down the left edge.
    Open("level_5000.json", [](const fs::path& to) {
        BoardData tall = EmptyLevel(11);
        for (int y = 0; y < 30; ++y) tall.bubbles.push_back({.x = y % 2, .y = y, .bubbleColor = BubbleColor::Red});
        ASSERT_TRUE(SaveLevel(Canonical(tall), to.string()));
    });
    const float top = GameBoard().GetWorldPosition(0, 0).y;
    Backend().pPointer().WheelAt(Next(), -3);
    app->pLoop().RunFrames(2);
    EXPECT_FLOAT_EQ(session->scroll, 3);
    EXPECT_NEAR(GameBoard().GetWorldPosition(0, 0).y - top, 3 * Board::ROW_HEIGHT, 1e-3);
    Backend().pPointer().WheelAt(Next(), -1000);
    app->pLoop().RunFrames(2);
    const float bottom = session->scroll;
    EXPECT_GT(bottom, 3);
    EXPECT_LE(bottom, static_cast<float>(session->document.pLevel().rows + SPARE_ROWS));
    Backend().pPointer().WheelAt(Next(), 1000);
    app->pLoop().RunFrames(2);
    EXPECT_FLOAT_EQ(session->scroll, 0);
    EXPECT_NEAR(GameBoard().GetWorldPosition(0, 0).y, top, 1e-3);
}

// The right button erases the cell under it; Ctrl+Z brings it back, Ctrl+Y takes it again; a
// number key picks a palette entry.
TEST_F(EditorSceneTest, TheRightButtonErasesAndTheKeysUndoRedoAndPick) {
    Open(FirstShipped(HasCell40));
    const BoardData opened = session->document.pLevel();
    ASSERT_NE(session->document.CellAt(4, 0), nullptr);
    Backend().pPointer().SecondaryPressAt(Next(), ScreenOfCell(4, 0));
    Backend().pPointer().SecondaryReleaseAt(Next() + 2);
    app->pLoop().RunFrames(4);
    EXPECT_EQ(session->document.CellAt(4, 0), nullptr);
    EXPECT_EQ(session->document.pLevel().bubbles.size() + 1, opened.bubbles.size());
    Key({.key = "Z", .ctrl = true});
    EXPECT_EQ(session->document.pLevel(), opened);
    Key({.key = "Y", .ctrl = true});
    EXPECT_EQ(session->document.CellAt(4, 0), nullptr);
    Key({.key = "3"});
    EXPECT_EQ(Palette()[session->paletteEntry].name, "Green");
    Key({.key = "1", .shift = true});
    EXPECT_EQ(Palette()[session->paletteEntry].name, Palette()[10].name);
}

// Ctrl+S on a level the checker refuses writes nothing and the status names the problem; once the
// problem is gone it writes the level, opened and saved unchanged the same bytes.
TEST_F(EditorSceneTest, SavingIsRefusedNamingTheProblemThenWritesTheShippedForm) {
    const int n = FirstShipped(HasCell40);
    Open(n);
    const std::string before = ReadBytes(file);
    // A lone cell well below the board hangs from nothing.
    const int y = session->document.pLevel().rows + 1;
    ASSERT_TRUE(session->document.Use(y % 2, y, *PaletteEntryNamed("Red")));
    Key({.key = "S", .ctrl = true});
    EXPECT_EQ(session->status, "not saved: level_" + std::to_string(n) + ".json: cell (" + std::to_string(y % 2) + "," + std::to_string(y) +
                                   "): does not hang from row 0 through other cells");
    EXPECT_EQ(ReadBytes(file), before);
    Key({.key = "Z", .ctrl = true});
    Key({.key = "S", .ctrl = true});
    EXPECT_EQ(session->status, "Saved");
    EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace
}  // namespace Tolva::Glimmer::Editor
