// The tools' scratch game keeps its stores in memory: a try plays and stores its progress as the
// game does, and nothing of it reaches the data folder, so no try waits on the disk. A caller
// that keeps a data folder (`glimmer-sim play --data-dir`) asks for durable stores and gets files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "contracts/Constants.h"
#include "level/BoardData.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Testing {
namespace {

namespace fs = std::filesystem;
using Platform::AppSettings;

// The stores' files in a data folder (the log is no store).
std::vector<std::string> StoreFiles(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().find(".db") != std::string::npos) found.push_back(e.path().filename().string());
    return found;
}

TEST(HeadlessGame, AScratchGameStoresItsProgressInMemoryAndADurableOneInTheDataFolder) {
    const std::string stem = std::string(GLIMMER_TEST_ASSET_ROOT) + "/../tests/tools/sim/level_play_stem.json";
    const Platform::Result<std::string> text = Platform::ReadRegularFile(stem, BoardData::MAX_FILE_BYTES);
    ASSERT_TRUE(text.pOk()) << text.ErrorMessage();
    struct Case {
        const char* what;
        AppSettings::StoreChoice stores;
        bool files;
    };
    for (const Case& c : {Case{"the bot's and the simulator's scratch game", AppSettings::StoreChoice::Memory, false},
                          Case{"a game asked to keep its data folder", AppSettings::StoreChoice::Durable, true}}) {
        SCOPED_TRACE(c.what);
        Driver::ThrowAwayAssets folder("glimmer-driver-test", 2, text.Value());
        AppSettings settings = Driver::HeadlessSettings(folder, 5, "error");
        if (c.stores == AppSettings::StoreChoice::Durable) settings.stores = c.stores;
        {
            Driver::HeadlessGame game(settings, 2);
            game.Fire(1, 90);
            game.Finish();
            ASSERT_STREQ(game.ResultName(), "Win");
            // The win is stored as the game stores it, wherever the store lives.
            EXPECT_EQ(game.pApp().pPreferences().GetInt(Constants::PREFS_CURRENT_LEVEL_ID), 3);
            const auto* prefs = dynamic_cast<const Platform::SqlitePreferences*>(&game.pApp().pPreferences());
            ASSERT_NE(prefs, nullptr);
            EXPECT_EQ(prefs->pFilePath().empty(), !c.files);
        }
        const std::vector<std::string> files = StoreFiles(folder.pData());
        if (c.files) {
            EXPECT_FALSE(files.empty());
            auto reopened = Platform::SqlitePreferences::Open((folder.pData() / "prefs.db").string());
            ASSERT_TRUE(reopened.pOk()) << reopened.ErrorMessage();
            EXPECT_EQ(reopened.Value()->GetInt(Constants::PREFS_CURRENT_LEVEL_ID), 3);
        } else {
            EXPECT_TRUE(files.empty()) << files.front() << " was written";
        }
    }
}

// The cannon's colours decide the game, the drops' sway and the win's throw do not: the colours
// come from a stream of their own, so draws from the shared generator (an animation's, any
// decoration's) between the turns change no colour the cannon hands out.
TEST(HeadlessGame, DrawsFromTheSharedGeneratorChangeNoColourTheCannonHandsOut) {
    const std::string file = std::string(GLIMMER_TEST_ASSET_ROOT) + "/Data/Levels/level_101.json";
    const Platform::Result<std::string> text = Platform::ReadRegularFile(file, BoardData::MAX_FILE_BYTES);
    ASSERT_TRUE(text.pOk()) << text.ErrorMessage();
    std::vector<std::vector<Driver::TurnEnd>> played;
    for (int extraDraws : {0, 3}) {
        Driver::ThrowAwayAssets folder("glimmer-driver-test", 101, text.Value());
        Driver::HeadlessGame game(Driver::HeadlessSettings(folder, 4, "error"), 101);
        std::vector<Driver::TurnEnd> ends;
        int turn = 0;
        for (float aim : {114.0f, 60.0f, 87.0f, 81.0f, 87.0f, 73.0f}) {
            for (int i = 0; i < extraDraws; ++i) game.pApp().pRandom().NextU64();
            const Driver::Shot shot = game.Fire(++turn, aim);
            ASSERT_FALSE(shot.refused) << "turn " << turn;
            ends.push_back(shot.end);
        }
        played.push_back(ends);
    }
    for (size_t t = 0; t < played[0].size(); ++t) {
        SCOPED_TRACE("turn " + std::to_string(t + 1));
        EXPECT_EQ(played[1][t].queue, played[0][t].queue);
        EXPECT_EQ(played[1][t].colorsInBoard, played[0][t].colorsInBoard);
        EXPECT_EQ(played[1][t].score, played[0][t].score);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
