// Which levels are hard: the default list as shipped, a stored list, a stored value that does not
// read (the default list and an error line), and a list stored during a run, which waits for the
// next start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "rewards/HardLevelController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class HardLevels : public ::testing::Test {
protected:
    HardLevels() { Log::AddSink(log); }
    ~HardLevels() override { Log::RemoveSink(log); }

    // A controller as the project scope starts it, on what the store holds now.
    std::unique_ptr<HardLevelController> Start() {
        auto controller = std::make_unique<HardLevelController>(*prefs);
        controller->Initialize();
        return controller;
    }

    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
};

TEST_F(HardLevels, TheDefaultListIsTheShippedOne) {
    const std::vector<int>& levels = HardLevelController::DefaultRemoteData().levels;
    ASSERT_EQ(levels.size(), 384u);
    EXPECT_EQ(levels.front(), 38);
    EXPECT_EQ(levels.back(), 2004);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end()) << "no level twice";
    // A few from the middle, and neighbours that are not in it.
    for (int level : {43, 204, 1000, 1295, 1296, 1831, 1832, 1992, 1993, 2001})
        EXPECT_TRUE(std::binary_search(levels.begin(), levels.end(), level)) << level;
    for (int level : {44, 203, 1001, 1297, 1830, 2003}) EXPECT_FALSE(std::binary_search(levels.begin(), levels.end(), level)) << level;
}

TEST_F(HardLevels, WithNothingStoredTheEdgesOfTheDefaultList) {
    const auto controller = Start();
    const struct {
        int level;
        bool hard;
    } cases[] = {{38, true}, {37, false}, {39, false}, {2004, true}, {2005, false}, {1, false}, {0, false}, {-38, false}};
    for (const auto& c : cases) EXPECT_EQ(controller->IsHardLevel(c.level), c.hard) << c.level;
    EXPECT_FALSE(log->Contains("Hard levels")) << "nothing stored is not an error";
}

TEST_F(HardLevels, AStoredListReplacesTheDefault) {
    prefs->SetString(HardLevelController::PREFS_SAVED_HARD_LEVELS, R"({"levels":[2005,37,5]})");
    const auto controller = Start();
    EXPECT_TRUE(controller->IsHardLevel(37));
    EXPECT_TRUE(controller->IsHardLevel(2005));
    EXPECT_TRUE(controller->IsHardLevel(5));
    EXPECT_FALSE(controller->IsHardLevel(38));
    EXPECT_FALSE(controller->IsHardLevel(2004));
}

TEST_F(HardLevels, AStoredValueThatIsNotTheRecordGivesTheDefaultListAndAnErrorLine) {
    const char* broken[] = {
        "not json",
        "[38, 43]",
        R"({"levels": "38,43"})",
        R"({"levels": [38, "43"]})",
        R"({"levels": [38.5]})",
        R"({"hard": [37]})",
        R"({"levels": [37)",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        log->Clear();
        prefs->SetString(HardLevelController::PREFS_SAVED_HARD_LEVELS, text);
        const auto controller = Start();
        EXPECT_EQ(controller->pHardLevels(), HardLevelController::DefaultRemoteData().levels);
        EXPECT_TRUE(controller->IsHardLevel(38));
        EXPECT_FALSE(controller->IsHardLevel(37));
        EXPECT_TRUE(log->Contains("Hard levels: ", LogLevel::Error));
        EXPECT_TRUE(log->Contains("using the default list", LogLevel::Error));
        EXPECT_EQ(prefs->GetString(HardLevelController::PREFS_SAVED_HARD_LEVELS), text) << "the stored text is kept";
    }
}

TEST_F(HardLevels, AListStoredDuringARunTakesEffectAtTheNextStart) {
    const auto running = Start();
    // What the remote configuration writes when its fetch arrives mid-run.
    prefs->SetString(HardLevelController::PREFS_SAVED_HARD_LEVELS, R"({"levels":[37]})");
    EXPECT_TRUE(running->IsHardLevel(38)) << "the run keeps the list it started with";
    EXPECT_FALSE(running->IsHardLevel(37));
    const auto next = Start();
    EXPECT_TRUE(next->IsHardLevel(37));
    EXPECT_FALSE(next->IsHardLevel(38));
}

}  // namespace
}  // namespace Tolva::Glimmer
