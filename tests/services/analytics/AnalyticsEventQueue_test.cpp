/*
 * Runs the event queue on SQLite files in a temporary folder and checks what outlives closing, a
 * size bound, file damage and a lock held elsewhere. The fixture owns the folder, one database
 * path and a log capture. Tests append, read and remove through a queue on that path, and several
 * then destroy it and open the path again to stand for a later run. Destroying the first queue
 * before the second opening is what shows that the events came from the file and not from memory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "services/analytics/AnalyticsEventQueue.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Platform::Testing::TempFolder;

AnalyticsEvent Event(std::string name, int64_t time = 1000, std::optional<AnalyticsParameters> p = std::nullopt) {
    return AnalyticsEvent{std::move(name), std::move(p), time, "session-a"};
}

std::vector<std::string> Names(const std::vector<QueuedEvent>& batch) {
    std::vector<std::string> names;
    for (const QueuedEvent& q : batch) names.push_back(q.event.name);
    return names;
}

class AnalyticsQueueTest : public ::testing::Test {
protected:
    // Moves the queue out of the result, so the caller owns it. A failed opening is recorded as a
    // test failure and gives null.
    std::unique_ptr<AnalyticsEventQueue> Open(size_t max = AnalyticsEventQueue::DEFAULT_MAX_EVENTS) {
        auto opened = AnalyticsEventQueue::Open(path, max);
        EXPECT_TRUE(opened.pOk()) << opened.ErrorMessage();
        return opened ? std::move(opened.Value()) : nullptr;
    }
    TempFolder folder;
    // Built from folder, which must stay declared above it because members are initialised in
    // declaration order.
    std::string path = folder.File("data/analytics.db");
    ScopedLogCapture log;
};

TEST_F(AnalyticsQueueTest, EventsStayStoredUntilRemovedAndComeBackWhole) {
    AnalyticsParameters p{{"level_name", "12"}, {"total_open", int64_t{-3}}, {"note", ""}};
    {
        auto q = Open();
        q->Append(Event("open_game", 1767268800123, p));
        q->Append(Event("win_level_1", 1767268800999));
        q->Append(Event("lose"));
        auto first = q->ReadBatch(2);
        ASSERT_EQ(Names(first), (std::vector<std::string>{"open_game", "win_level_1"}));
        // Reading a batch removes nothing. Only the first of the two events read is removed here,
        // so of the three appended the later run must find two.
        q->Remove({first[0].seq});
    }
    auto q = Open();  // a later run
    EXPECT_EQ(q->pCount(), 2u);
    auto batch = q->ReadBatch(100);
    ASSERT_EQ(Names(batch), (std::vector<std::string>{"win_level_1", "lose"}));
    EXPECT_EQ(batch[0].event, Event("win_level_1", 1767268800999));
    EXPECT_LT(batch[0].seq, batch[1].seq);
    q->Append(Event("open_game", 5, p));
    auto again = q->ReadBatch(100);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].event.parameters, p) << "text stays text and numbers stay numbers";
    EXPECT_GT(again[2].seq, again[1].seq) << "a sequence number is never reused";
}

TEST_F(AnalyticsQueueTest, HeldEventsWaitForTheirReleaseOrForTheNextRun) {
    auto q = Open();
    q->Append(Event("held_1"), true);
    q->Append(Event("sent_1"));
    q->Append(Event("held_2"), true);
    // Held events are stored but left out of batches and of the sendable count, so one of the
    // three shows up until ReleaseHeld.
    EXPECT_EQ(Names(q->ReadBatch(100)), std::vector<std::string>{"sent_1"});
    EXPECT_EQ(q->pSendableCount(), 1u);
    q->ReleaseHeld();
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"held_1", "sent_1", "held_2"})) << "logging order";

    q->Append(Event("held_3"), true);
    q.reset();  // the run ends before it could release it
    auto next = Open();
    EXPECT_EQ(next->ReadBatch(100).back().event.name, "held_3") << "nothing an earlier run held is lost";
}

TEST_F(AnalyticsQueueTest, PastItsBoundTheOldestGoFirstAndTheLogCountsThem) {
    auto q = Open(3);
    // Five events against a bound of three push out e0 and e1. The warning is written at the first
    // drop, hence "1 so far", while pDroppedCount goes on to 2.
    for (int i = 0; i < 5; ++i) q->Append(Event("e" + std::to_string(i)));
    EXPECT_EQ(q->pCount(), 3u);
    EXPECT_EQ(q->pDroppedCount(), 2u);
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"e2", "e3", "e4"}));
    EXPECT_TRUE(log->Contains("Analytics queue is full (3 events): dropped the oldest, 1 so far", LogLevel::Warning));
    EXPECT_EQ(log->Count("Analytics queue is full"), 1u) << "not a line per dropped event";
    q.reset();
    // Nothing is appended after this opening, so the smaller bound has to act on events already
    // stored: e2 goes, e3 and e4 stay.
    auto smaller = Open(2);
    EXPECT_EQ(Names(smaller->ReadBatch(100)), (std::vector<std::string>{"e3", "e4"}));
}

TEST_F(AnalyticsQueueTest, UserPropertiesAreKeptAndCountAsUnsentUntilTheirValueWasSent) {
    {
        auto q = Open();
        q->SetUserProperty("pr_banner_format", "2");
        q->SetUserProperty("pr_loading_time", "8");
        EXPECT_TRUE(q->pHasUnsentUserProperties());
        // The snapshot holds "8" for pr_loading_time. Marking it as sent compares values, so the
        // "3.5" set in between still counts as unsent; marking by name alone would lose that
        // change.
        auto sent = q->pUserProperties();
        q->SetUserProperty("pr_loading_time", "3.5");  // changed while the batch was on its way
        q->MarkUserPropertiesSent(sent);
        EXPECT_TRUE(q->pHasUnsentUserProperties());
    }
    auto q = Open();
    EXPECT_EQ(q->pUserProperties().at("pr_loading_time"), "3.5");
    EXPECT_TRUE(q->pHasUnsentUserProperties());
    q->MarkUserPropertiesSent(q->pUserProperties());
    EXPECT_FALSE(q->pHasUnsentUserProperties());
    q->SetUserProperty("pr_banner_format", "2");
    EXPECT_FALSE(q->pHasUnsentUserProperties()) << "the same value again is nothing new";
}

TEST_F(AnalyticsQueueTest, ADamagedFileIsMovedAsideAndAFreshQueueStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string& p) { Platform::Testing::WriteBytes(p, Platform::Testing::Garbage(8192)); }},
        {"someone else's database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             // This is a valid SQLite file, but it holds a foreign table. It must be treated like
             // garbage bytes and set aside, not written into.
             sqlite3_exec(db, "CREATE TABLE scores(level INTEGER, best INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        std::string file = scratch.File("analytics.db");
        c.damage(file);
        // Without clearing, the second case could pass on the "is damaged" line that the first one
        // logged.
        log->Clear();
        auto opened = AnalyticsEventQueue::Open(file);
        ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
        EXPECT_EQ(opened.Value()->pCount(), 0u);
        EXPECT_TRUE(log->Contains("is damaged", LogLevel::Error));
        bool movedAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.pPath()))
            movedAside |= entry.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0;
        EXPECT_TRUE(movedAside) << "never deleted";
        opened.Value()->Append(Event("after"));
        EXPECT_EQ(opened.Value()->pCount(), 1u);
    }
}

TEST_F(AnalyticsQueueTest, AnEventSqliteRefusesIsKeptInMemoryAndStoredInItsPlaceLater) {
    auto q = Open();
    q->Append(Event("first"));
    sqlite3* other = nullptr;  // another process holding the write lock
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The exclusive transaction makes the queue's own writes fail until the rollback. "second" and
    // "third" then wait in memory, and pCount adds them to the stored "first" to give 3.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    q->Append(Event("second"));
    q->Append(Event("third"));
    EXPECT_EQ(q->pUnwrittenCount(), 2u);
    EXPECT_EQ(q->pCount(), 3u);
    EXPECT_EQ(log->Count("could not store event"), 1u) << "one line for the whole spell";
    EXPECT_TRUE(log->Contains("could not store event 'second'", LogLevel::Error));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This append also writes the two waiting events, and they go in ahead of "fourth". Storing
    // the new event first would break the logging order.
    q->Append(Event("fourth"));
    EXPECT_EQ(q->pUnwrittenCount(), 0u);
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST_F(AnalyticsQueueTest, AFolderThatCannotBeUsedIsAnError) {
    // A plain file stands where the path needs a folder, so the database can't be created. Unlike
    // a damaged database, this is reported to the caller as an error that names the path.
    Platform::Testing::WriteBytes(folder.File("blocker"), "a file, not a folder");
    auto opened = AnalyticsEventQueue::Open(folder.File("blocker/analytics.db"));
    EXPECT_FALSE(opened.pOk());
    EXPECT_NE(opened.ErrorMessage().find("blocker"), std::string::npos) << opened.ErrorMessage();
}

}  // namespace
}  // namespace Tolva::Glimmer
