/*
 * Checks the stored queue of analytics events, on SQLite files in temporary folders and in memory.
 * Events are appended, read in batches and removed by sequence number once sent; closing a queue
 * and opening the same path again plays the next run of the game. Other tests damage, remove, swap
 * or lock the file, or move the clock, and check that events are kept where they can be and that
 * ids only go up. A queue has to be closed before a test touches its file this way, except where
 * the lock itself is the subject.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "services/analytics/AnalyticsEventQueue.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Platform::Testing::TempFolder;

// Time and session have fixed defaults, so two calls with the same arguments give equal events and
// a stored one can be compared whole.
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
    // Opens the same path on every call, so a second call after the first queue is gone sees what
    // that run left behind.
    std::unique_ptr<AnalyticsEventQueue> Open(size_t max = AnalyticsEventQueue::DEFAULT_MAX_EVENTS) {
        auto opened = AnalyticsEventQueue::Open(path, max);
        EXPECT_TRUE(opened.pOk()) << opened.ErrorMessage();
        return opened ? std::move(opened.Value()) : nullptr;
    }
    TempFolder folder;
    std::string path = folder.File("data/analytics.db");
    ScopedLogCapture log;
};

TEST_F(AnalyticsQueueTest, EventsStayStoredUntilRemovedAndComeBackWhole) {
    // Chosen to catch lost types: a text that looks like a number, a negative integer and an empty
    // text.
    AnalyticsParameters p{{"level_name", "12"}, {"total_open", int64_t{-3}}, {"note", ""}};
    {
        auto q = Open();
        q->Append(Event("open_game", 1767268800123, p));
        q->Append(Event("win_level_1", 1767268800999));
        q->Append(Event("lose"));
        auto first = q->ReadBatch(2);
        ASSERT_EQ(Names(first), (std::vector<std::string>{"open_game", "win_level_1"}));
        // Only the first event is taken out. The second was read in the same batch but not
        // removed, so it comes back in the next run: reading alone takes nothing from the queue.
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
    // The second argument holds the event back: it is stored, but batches pass over it until it is
    // released.
    q->Append(Event("held_1"), true);
    q->Append(Event("sent_1"));
    q->Append(Event("held_2"), true);
    EXPECT_EQ(Names(q->ReadBatch(100)), std::vector<std::string>{"sent_1"});
    EXPECT_EQ(q->pSendableCount(), 1u);
    q->ReleaseHeld();
    // A held event keeps the place it got when it was appended, so held_1 comes out before sent_1.
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"held_1", "sent_1", "held_2"})) << "logging order";

    q->Append(Event("held_3"), true);
    q.reset();  // the run ends before it could release it
    // Opening the file releases what was held in it, with no call to ReleaseHeld.
    auto next = Open();
    EXPECT_EQ(next->ReadBatch(100).back().event.name, "held_3") << "nothing an earlier run held is lost";
}

TEST_F(AnalyticsQueueTest, PastItsBoundTheOldestGoFirstAndTheLogCountsThem) {
    auto q = Open(3);
    for (int i = 0; i < 5; ++i) q->Append(Event("e" + std::to_string(i)));
    EXPECT_EQ(q->pCount(), 3u);
    // With room for three, e3 pushes out e0 and e4 pushes out e1. The log line was written at the
    // first drop and so says 1 where the counter now says 2.
    EXPECT_EQ(q->pDroppedCount(), 2u);
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"e2", "e3", "e4"}));
    EXPECT_TRUE(log->Contains("Analytics queue is full (3 events): dropped the oldest, 1 so far", LogLevel::Warning));
    EXPECT_EQ(log->Count("Analytics queue is full"), 1u) << "not a line per dropped event";
    q.reset();
    // A smaller bound applies to what is already stored: e2 is dropped at the opening, before
    // anything is appended.
    auto smaller = Open(2);
    EXPECT_EQ(Names(smaller->ReadBatch(100)), (std::vector<std::string>{"e3", "e4"}));
}

TEST_F(AnalyticsQueueTest, UserPropertiesAreKeptAndCountAsUnsentUntilTheirValueWasSent) {
    {
        auto q = Open();
        q->SetUserProperty("pr_banner_format", "2");
        q->SetUserProperty("pr_loading_time", "8");
        EXPECT_TRUE(q->pHasUnsentUserProperties());
        auto sent = q->pUserProperties();
        q->SetUserProperty("pr_loading_time", "3.5");  // changed while the batch was on its way
        // Marking compares values and not just names: 8 was sent but 3.5 is current, so that
        // property stays unsent while the banner format is settled.
        q->MarkUserPropertiesSent(sent);
        EXPECT_TRUE(q->pHasUnsentUserProperties());
    }
    // Both the changed value and the fact that it is unsent have to survive the reopening.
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
             // A healthy SQLite file with foreign tables: it opens without an error, so the queue
             // has to look at its contents to refuse it.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE scores(level INTEGER, best INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        std::string file = scratch.File("analytics.db");
        c.damage(file);
        // Leaves only this case's lines, or the message of the case before would satisfy the
        // check.
        log->Clear();
        auto opened = AnalyticsEventQueue::Open(file);
        ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
        EXPECT_EQ(opened.Value()->pCount(), 0u);
        EXPECT_TRUE(log->Contains("is damaged", LogLevel::Error));
        bool movedAside = false;
        // A search by rfind at position 0 is a starts-with test, so the fresh analytics.db and its
        // side files do not count as the moved one.
        for (const auto& entry : std::filesystem::directory_iterator(scratch.pPath()))
            movedAside |= entry.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0;
        EXPECT_TRUE(movedAside) << "never deleted";
        opened.Value()->Append(Event("after"));
        EXPECT_EQ(opened.Value()->pCount(), 1u);
    }
}

// A collector drops repeats by id: an id handed out again would cost a real event.
TEST_F(AnalyticsQueueTest, IdsAreNeverHandedOutAgainWhateverBecomesOfTheFile) {
    namespace fs = std::filesystem;
    using Loss = std::function<void(const std::string& file, const std::string& copy)>;
    // The side files go with the database, since SQLite could otherwise take a leftover
    // write-ahead log for part of a new file of that name.
    const Loss removed = [](const std::string& p, const std::string&) {
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(p + side);
    };
    const Loss damaged = [](const std::string& p, const std::string&) {
        Platform::Testing::WriteBytes(p, Platform::Testing::Garbage(8192));
    };
    const Loss olderCopyBack = [&](const std::string& p, const std::string& copy) {
        // Removing first matters twice: copy_file refuses an existing target, and the newer
        // write-ahead log must not be applied to the older copy.
        removed(p, copy);
        fs::copy_file(copy, p);
    };
    struct Case {
        const char* name;
        Loss lose;
        int64_t clockStep;  // how the wall clock moved between the two runs, ms
        bool carried;       // the preferences keep the ids' mark
    };
    const int64_t DAY = 86'400'000;
    // One millisecond of clock is worth 1024 ids, so a clock that moved on by 1 ms is enough in
    // the first two cases. With the clock a day back only the mark in the preferences can keep the
    // ids rising.
    const std::vector<Case> cases = {
        {"removed", removed, 1, false},
        {"damaged", damaged, 1, false},
        {"removed, the clock set back a day", removed, -DAY, true},
        {"damaged, the clock set back a day", damaged, -DAY, true},
        {"an older copy put back", olderCopyBack, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        std::string file = scratch.File("analytics.db");
        auto prefs = SqlitePreferences::OpenInMemory();
        int64_t now = 1767268800123;
        // The clock reads now by reference, so the step added between the runs reaches the second
        // opening through the same ids.
        AnalyticsQueueIds ids{c.carried ? prefs.get() : nullptr, [&] { return now; }};
        int64_t highest = 0;
        {
            auto q = AnalyticsEventQueue::Open(file, 2000, ids);
            ASSERT_TRUE(q.pOk()) << q.ErrorMessage();
            q.Value()->Append(Event("first run 1"));
            q.Value()->Append(Event("first run 2"));
            // The copy holds the file as it was after two events (WAL folded in).
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, ("VACUUM INTO '" + scratch.File("copy.db") + "'").c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // Past the first step of the carried mark.
            for (int64_t i = 0; i <= AnalyticsEventQueue::ID_STEP; ++i) q.Value()->Append(Event("first run"));
            auto batch = q.Value()->ReadBatch(2000);
            // Two named events and ID_STEP + 1 from the loop, whose bound is inclusive. The limit
            // of 2000 has to exceed this, or the oldest would be dropped.
            ASSERT_EQ(batch.size(), AnalyticsEventQueue::ID_STEP + 3);
            highest = batch.back().seq;
            q.Value()->Remove({batch[0].seq});  // sent: the id is at the collector
        }
        c.lose(file, scratch.File("copy.db"));
        now += c.clockStep;
        auto opened = AnalyticsEventQueue::Open(file, 2000, ids);
        ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
        auto& q = *opened.Value();
        q.Append(Event("second run"));
        auto batch = q.ReadBatch(2000);
        ASSERT_FALSE(batch.empty());
        EXPECT_GT(batch.back().seq, highest) << "an id of the first run came again";
        // The clock of about 1.77e12 ms times 1024 gives ids near 1.8e15, well below 2^53, which
        // is about 9.0e15.
        EXPECT_LT(batch.back().seq, int64_t{1} << 53) << "a JSON reader with doubles reads it exactly";
    }
}

TEST_F(AnalyticsQueueTest, AQueueInMemoryHandsOutNoIdOfTheRunBefore) {
    int64_t now = 1767268800123;
    AnalyticsQueueIds ids{nullptr, [&] { return now; }};
    auto first = AnalyticsEventQueue::OpenInMemory(100, ids);
    for (int i = 0; i < 50; ++i) first->Append(Event("e"));
    int64_t highest = first->ReadBatch(100).back().seq;
    // Without preferences the clock alone separates the runs: 50 ids were used, and one
    // millisecond moves the start on by 1024.
    now += 1;
    auto second = AnalyticsEventQueue::OpenInMemory(100, ids);
    second->Append(Event("e"));
    EXPECT_GT(second->ReadBatch(1)[0].seq, highest);
}

TEST_F(AnalyticsQueueTest, AMarkThatDoesNotReadIsReportedAndWrittenAnew) {
    auto prefs = SqlitePreferences::OpenInMemory();
    // Starts with digits on purpose: it must be refused whole and not read as 12.
    prefs->SetString(AnalyticsEventQueue::PREFS_ID_MARK, "12x");
    auto q = AnalyticsEventQueue::OpenInMemory(100, {prefs.get(), [] { return int64_t{1000}; }});
    EXPECT_TRUE(log->Contains("the id mark '12x' (prefs_analytics_id_mark) does not read", LogLevel::Warning));
    q->Append(Event("e"));
    int64_t id = q->ReadBatch(1)[0].seq;
    // A clock of 1000 ms starts the sequence at 1,024,000, so the first id is 1,024,001.
    EXPECT_EQ(id, 1000 * 1024 + 1) << "the clock still starts the sequence";
    // The stored mark stands a whole step above the start, ahead of the ids handed out so far, so
    // a later run that begins from it cannot repeat them.
    EXPECT_EQ(prefs->GetString(AnalyticsEventQueue::PREFS_ID_MARK), std::to_string(id - 1 + AnalyticsEventQueue::ID_STEP));
}

TEST_F(AnalyticsQueueTest, AnEventSqliteRefusesIsKeptInMemoryAndStoredInItsPlaceLater) {
    auto q = Open();
    q->Append(Event("first"));
    sqlite3* other = nullptr;  // another process holding the write lock
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // While this transaction is open SQLite turns away writes from other connections, which is how
    // the two appends below come to fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    q->Append(Event("second"));
    q->Append(Event("third"));
    EXPECT_EQ(q->pUnwrittenCount(), 2u);
    // Events waiting in memory count as queued, so one stored and two unwritten make three.
    EXPECT_EQ(q->pCount(), 3u);
    EXPECT_EQ(log->Count("could not store event"), 1u) << "one line for the whole spell";
    EXPECT_TRUE(log->Contains("could not store event 'second'", LogLevel::Error));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, so this append first stores the two waiting events and then its own; that
    // keeps the logging order.
    q->Append(Event("fourth"));
    EXPECT_EQ(q->pUnwrittenCount(), 0u);
    EXPECT_EQ(Names(q->ReadBatch(100)), (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST_F(AnalyticsQueueTest, AFolderThatCannotBeUsedIsAnError) {
    // A plain file stands where the path needs a folder. Unlike a damaged database this cannot be
    // moved aside, so Open gives an error that names the path and no queue.
    Platform::Testing::WriteBytes(folder.File("blocker"), "a file, not a folder");
    auto opened = AnalyticsEventQueue::Open(folder.File("blocker/analytics.db"));
    EXPECT_FALSE(opened.pOk());
    EXPECT_NE(opened.ErrorMessage().find("blocker"), std::string::npos) << opened.ErrorMessage();
}

}  // namespace
}  // namespace Tolva::Glimmer
