// The best score and stars of every won level, kept in the preferences store: the update rules,
// what survives a restart, and stored text that does not read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreInstaller.h"
#include "platform/container/Container.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Data = ILevelScoreHolder::Data;

// Shared by the tests that plant stored text and the one that checks what Save wrote, so both
// sides use the holder's own key constant.
constexpr std::string_view KEY = LevelScoreHolder::PREFS_ALL_SAVED_LEVEL_SCORE;

class LevelScores : public ::testing::Test {
protected:
    // Builds a holder over the fixture's store and clock and runs Initialize, which is where the
    // stored text is read. A test that wants stored text must therefore set KEY before calling
    // this. Calling it twice over the same store acts as a restart, since the second holder knows
    // only what the store holds.
    std::unique_ptr<LevelScoreHolder> Started() {
        auto holder = std::make_unique<LevelScoreHolder>(*prefs, clock);
        holder->Initialize();
        return holder;
    }
    // The holder is given a reference to this store, so the store has to outlive it. Holders are
    // locals of the test bodies and the fixture goes last, which keeps that order.
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    // The clock stands still, which makes the names of set-aside keys predictable: 2026-01-05
    // 17:15:02 becomes the suffix 20260105_171502.
    FakeWallClock clock{DateTime{2026, 1, 5, 17, 15, 2}};
};

TEST_F(LevelScores, ANewRecordIsTakenAndOnlyAStrictlyHigherScoreReplacesIt) {
    struct Step {
        const char* what;
        int score, stars;
        Data stored;
    };
    // The rows run against one holder, so each expected record depends on the rows before it and
    // their order matters. The stars follow the score: 1300 with 1 star replaces 1200 with 2,
    // while 1200 with 3 stars is ignored because the score is only equal.
    const Step steps[] = {
        {"first win", 1200, 2, {4, 1200, 2}},
        {"the same score with more stars changes nothing", 1200, 3, {4, 1200, 2}},
        {"a lower score with more stars changes nothing", 900, 3, {4, 1200, 2}},
        {"a higher score with fewer stars lowers them", 1300, 1, {4, 1300, 1}},
        {"a higher score with more stars", 2500, 3, {4, 2500, 3}},
    };
    auto holder = Started();
    EXPECT_FALSE(holder->GetScoreByLevel(4).has_value());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        holder->UpdateLevelData(4, s.score, s.stars);
        ASSERT_TRUE(holder->GetScoreByLevel(4).has_value());
        EXPECT_EQ(*holder->GetScoreByLevel(4), s.stored);
    }
    EXPECT_FALSE(holder->GetScoreByLevel(3).has_value()) << "other levels have no record";
}

TEST_F(LevelScores, SaveWritesEveryRecordAsOneListUnderTheKey) {
    auto holder = Started();
    // Level 7 is recorded before level 2, yet the expected text lists level 2 first: the saved
    // list is ordered by level, not by arrival.
    holder->UpdateLevelData(7, 900, 1);
    holder->UpdateLevelData(2, 1830, 3);
    EXPECT_FALSE(prefs->HasKey(KEY)) << "nothing is written before Save";
    holder->Save();
    EXPECT_EQ(prefs->GetString(KEY),
              R"({"array":[{"level":2,"score":1830,"starAmount":3},{"level":7,"score":900,"starAmount":1}]})");
}

TEST_F(LevelScores, AStoredRecordSurvivesARestartOfTheGame) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/glimmer-scores-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string file = dir + "/prefs.db";
    {
        auto opened = SqlitePreferences::Open(file);
        ASSERT_TRUE(opened.pOk());
        // Declared after the opened store, so it is destroyed first, while the store it refers to
        // still exists. Leaving the block then closes the file before it is opened again.
        LevelScoreHolder holder(**opened, clock);
        holder.Initialize();
        holder.UpdateLevelData(12, 2400, 2);
        holder.Save();
    }
    {
        auto reopened = SqlitePreferences::Open(file);
        ASSERT_TRUE(reopened.pOk());
        LevelScoreHolder holder(**reopened, clock);
        holder.Initialize();
        ASSERT_TRUE(holder.GetScoreByLevel(12).has_value());
        EXPECT_EQ(*holder.GetScoreByLevel(12), (Data{12, 2400, 2}));
        // And the next win still follows the rules against what was read.
        holder.UpdateLevelData(12, 2400, 3);
        // The score only equals the 2400 read from the file, so the third star is refused. A
        // holder that ignored loaded records when comparing would give 3 here.
        EXPECT_EQ(holder.GetScoreByLevel(12)->starAmount, 2);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(LevelScores, NothingStoredOrAnEmptyTextMeansNoRecordsAndNoComplaint) {
    // The null entry stands for a key that was never written. It has to come first, because the
    // second pass writes the key into the same store. The cast gives both entries one type, which
    // the braced list needs.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        if (text) prefs->SetString(KEY, text);
        // Opened before the holder starts, so that lines logged while reading are caught.
        ScopedLogCapture capture;
        auto holder = Started();
        EXPECT_FALSE(holder->GetScoreByLevel(1).has_value());
        EXPECT_TRUE(capture->Lines().empty());
        EXPECT_TRUE(holder->pDamagedKey().empty());
    }
}

TEST_F(LevelScores, WhenALevelAppearsTwiceTheFirstRecordIsKept) {
    // The repeated level has the higher score second, 500 and then 4000. Reading keeps the first,
    // unlike UpdateLevelData, where the higher score would win.
    prefs->SetString(KEY, R"({"array":[{"level":3,"score":500,"starAmount":1},)"
                          R"({"level":3,"score":4000,"starAmount":3},{"level":5,"score":700,"starAmount":2}]})");
    auto holder = Started();
    EXPECT_EQ(*holder->GetScoreByLevel(3), (Data{3, 500, 1}));
    EXPECT_EQ(*holder->GetScoreByLevel(5), (Data{5, 700, 2}));
    EXPECT_TRUE(holder->pDamagedKey().empty()) << "a repeated level is not damage";
}

TEST_F(LevelScores, TextThatDoesNotReadIsMovedAsideLoggedAndWhatReadsIsKept) {
    const std::string good = R"({"level":1,"score":1500,"starAmount":3})";
    struct Case {
        const char* what;
        std::string text;
        std::string why;       // in the error line
        bool keepsLevelOne;    // the readable record survives
    };
    // The first four texts fail before a single record can be reached, so nothing is kept. The
    // last four have one bad record beside a good one for level 1, placed before it in some rows
    // and after it in others, so reading must go on past a bad record.
    const Case cases[] = {
        {"not JSON", R"({"array":[{"level":1,"sco)", "malformed JSON", false},
        {"not an object", "[" + good + "]", "expected an object", false},
        {"no list", R"({"levels":[]})", "missing field 'array'", false},
        {"the list is not a list", R"({"array":{"level":1}})", "array: expected an array", false},
        {"a record with a mistyped field", R"({"array":[)" + good + R"(,{"level":2,"score":"lots","starAmount":1}]})",
         "array[1].score: expected an integer", true},
        {"a record without its stars", R"({"array":[{"level":2,"score":10},)" + good + "]}",
         "missing field 'array[0].starAmount'", true},
        {"stars out of range", R"({"array":[)" + good + R"(,{"level":2,"score":10,"starAmount":4}]})",
         "starAmount 4 is not 0 to 3", true},
        {"a level that is no level", R"({"array":[{"level":0,"score":10,"starAmount":1},)" + good + "]}",
         "level 0 is not a level number", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the set-aside key of the case before as well. The clock does not move, so a
        // leftover would push this case to a key ending in _2 and the check of the name would
        // fail.
        prefs->DeleteAll();
        prefs->SetString(KEY, c.text);
        ScopedLogCapture capture;
        std::unique_ptr<LevelScoreHolder> holder;
        ASSERT_NO_THROW(holder = Started());
        EXPECT_EQ(capture->Count("Saved level scores could not all be read"), 1u);
        EXPECT_TRUE(capture->Contains(c.why, LogLevel::Error)) << capture->Lines().back().text;

        const std::string aside = std::string(LevelScoreHolder::PREFS_DAMAGED_PREFIX) + "20260105_171502";
        EXPECT_EQ(holder->pDamagedKey(), aside);
        EXPECT_TRUE(capture->Contains(aside, LogLevel::Error)) << "the line says where the text went";
        EXPECT_EQ(prefs->GetString(aside), c.text) << "the stored text is kept as it was";
        EXPECT_EQ(holder->GetScoreByLevel(1).has_value(), c.keepsLevelOne);
        EXPECT_FALSE(holder->GetScoreByLevel(2).has_value());

        // The key now holds what was read, so the next start reads it without a word.
        capture->Clear();
        // Nothing here calls Save, so a quiet second start shows that the first one already
        // rewrote the key with the readable records.
        auto next = Started();
        EXPECT_TRUE(capture->Lines().empty());
        EXPECT_EQ(next->GetScoreByLevel(1).has_value(), c.keepsLevelOne);
        EXPECT_EQ(prefs->GetString(aside), c.text);
    }
}

TEST_F(LevelScores, ASecondDamagedTextInTheSameSecondTakesAKeyOfItsOwn) {
    const std::string base = std::string(LevelScoreHolder::PREFS_DAMAGED_PREFIX) + "20260105_171502";
    // The plain name and the _2 name are both taken, so the search for a free key has to go on to
    // _3 and leave the two older texts alone.
    prefs->SetString(base, "an earlier one");
    prefs->SetString(base + "_2", "and another");
    prefs->SetString(KEY, "garbage");
    ScopedLogCapture capture;
    auto holder = Started();
    EXPECT_EQ(holder->pDamagedKey(), base + "_3");
    EXPECT_EQ(prefs->GetString(base + "_3"), "garbage");
    EXPECT_EQ(prefs->GetString(base), "an earlier one");
    EXPECT_EQ(prefs->GetString(base + "_2"), "and another");
}

TEST_F(LevelScores, ARecordThatIsNoScoreIsRefusedWithALine) {
    auto holder = Started();
    ScopedLogCapture capture;
    // Each call breaks one rule and keeps the others: level 0, then 5 stars where 3 is the most,
    // then a negative score.
    holder->UpdateLevelData(0, 100, 1);
    holder->UpdateLevelData(3, 100, 5);
    holder->UpdateLevelData(3, -1, 1);
    EXPECT_EQ(capture->Count("Level score not recorded"), 3u);
    EXPECT_FALSE(holder->GetScoreByLevel(0).has_value());
    EXPECT_FALSE(holder->GetScoreByLevel(3).has_value());
}

TEST_F(LevelScores, TheProjectScopeReadsTheRecordsAtItsStartAndHandsOutOneHolder) {
    prefs->SetString(KEY, R"({"array":[{"level":9,"score":3100,"starAmount":3}]})");
    Container project{"project"};
    project.Bind<SqlitePreferences>().FromInstance(*prefs).As<IPreferences>();
    project.Bind<FakeWallClock>().FromInstance(clock).As<IWallClock>();
    InstallLevelScores(project);
    // The test never calls Initialize itself. The record found below shows that starting the scope
    // does it, which is why the text is stored before this point.
    project.Start();
    ILevelScoreHolder& holder = project.Resolve<ILevelScoreHolder>();
    // The cast turns the concrete address into the address of its interface part, so the two can
    // be compared. Two separate holders would each keep their own records.
    EXPECT_EQ(&holder, static_cast<ILevelScoreHolder*>(&project.Resolve<LevelScoreHolder>()));
    ASSERT_TRUE(holder.GetScoreByLevel(9).has_value());
    EXPECT_EQ(holder.GetScoreByLevel(9)->starAmount, 3);
    project.Dispose();
}

}  // namespace
}  // namespace Tolva::Glimmer
