#pragma once
// The durable queue of analytics events waiting to be sent, and the user properties sent with
// them: one SQLite file of its own in the data folder (analytics.db), never the preferences file.
//
// Durability: Append() is one committed write (WAL journal, synchronous=NORMAL) before it returns,
// so a crash or kill -9 right after it loses nothing. Events are only removed by Remove(), which
// the uploader calls after the collector has accepted them.
//
// Holding: an event appended as held is stored but not handed out by ReadBatch() until
// ReleaseHeld(). Events held by an earlier run, which died before it could release them, are
// released when the file is opened.
//
// Bound: at most maxEvents are kept; past that the oldest go first, and the log says how many.
//
// Ids: an event's seq is its id at the collector, and the device never hands out one twice, not
// even from a queue started afresh (the file damaged or removed, or a queue in memory only):
// - a new sequence starts at the wall clock's milliseconds since 1970 times 1024 (about 1.8e15 in
//   2027, below 2^53 for two more centuries, so a reader that keeps JSON numbers as doubles reads
//   it exactly): past every id of an earlier queue unless that one averaged more than 1024 events
//   a millisecond, or the clock was set back since;
// - with a carrier (the preferences), a sequence also goes on above the highest id the carrier
//   holds. The queue moves that mark ahead in steps of ID_STEP before it hands out the ids below
//   it, so the mark is never behind, and a clock set back or an old copy of the file put back
//   changes nothing.
//
// Failures: a damaged file (not a database, failing its check, or someone else's tables) is moved
// aside as "<file>.corrupt-<UTC yyyyMMddTHHmmss>" with its side files and a fresh queue is started,
// with an error line. An event SQLite refuses to store (a full disk) is kept in memory with an
// error line and written again before the next one, so it is still sent in its place.
//
// Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "services/analytics/AnalyticsEvent.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

// Where a queue's ids come from besides its file (see "Ids" above).
struct AnalyticsQueueIds {
    Tolva::Platform::IPreferences* carrier = nullptr;  // null: none
    std::function<int64_t()> epochMillis;              // unset: the system's wall clock
};

struct QueuedEvent {
    int64_t seq = 0;  // the event's id: increases with every event stored, never handed out twice
    AnalyticsEvent event;
};

class AnalyticsEventQueue {
public:
    static constexpr size_t DEFAULT_MAX_EVENTS = 10000;
    static constexpr const char* FILE_NAME = "analytics.db";
    // The carrier's key: the highest id handed out or about to be, as decimal text.
    static constexpr const char* PREFS_ID_MARK = "prefs_analytics_id_mark";
    static constexpr int64_t ID_STEP = 1000;

    // Opens or creates the queue at filePath (creating its folder). Fails only when no database
    // can be opened or made there at all.
    static Tolva::Platform::Result<std::unique_ptr<AnalyticsEventQueue>> Open(const std::string& filePath,
                                                                             size_t maxEvents = DEFAULT_MAX_EVENTS,
                                                                             AnalyticsQueueIds ids = {});
    // A queue that lives in memory only (tests, or when the data folder cannot be used).
    static std::unique_ptr<AnalyticsEventQueue> OpenInMemory(size_t maxEvents = DEFAULT_MAX_EVENTS, AnalyticsQueueIds ids = {});

    ~AnalyticsEventQueue();
    AnalyticsEventQueue(const AnalyticsEventQueue&) = delete;
    AnalyticsEventQueue& operator=(const AnalyticsEventQueue&) = delete;

    void Append(const AnalyticsEvent& event, bool held = false);
    void ReleaseHeld();
    // Up to `max` events that are not held, oldest first.
    std::vector<QueuedEvent> ReadBatch(size_t max);
    void Remove(const std::vector<int64_t>& seqs);

    size_t pCount() const { return _count + _unwritten.size(); }
    size_t pSendableCount() const { return _count - _heldCount; }
    uint64_t pDroppedCount() const { return _dropped; }
    size_t pUnwrittenCount() const { return _unwritten.size(); }
    const std::string& pFilePath() const { return _filePath; }  // "" in memory

    // The latest value of every property set so far, in any run.
    const std::map<std::string, std::string, std::less<>>& pUserProperties() const { return _properties; }
    void SetUserProperty(std::string_view name, std::string_view value);
    bool pHasUnsentUserProperties() const { return !_unsentProperties.empty(); }
    // The collector has these values: properties still holding them stop counting as unsent.
    void MarkUserPropertiesSent(const std::map<std::string, std::string, std::less<>>& sent);

private:
    struct Statements;
    AnalyticsEventQueue(sqlite3* db, std::string filePath, size_t maxEvents, AnalyticsQueueIds ids);
    bool Load();
    void StartSequence();
    void MarkIdsUpTo(int64_t id);
    bool Insert(const AnalyticsEvent& event, bool held);
    void WriteUnwritten();
    void DropOldest(size_t count);

    sqlite3* _db = nullptr;
    std::unique_ptr<Statements> _sql;
    std::string _filePath;
    size_t _maxEvents;
    AnalyticsQueueIds _ids;
    int64_t _lastSeq = 0;  // the sequence's last id handed out (the next is one more)
    int64_t _mark = 0;     // the carrier's mark
    size_t _count = 0;
    size_t _heldCount = 0;
    uint64_t _dropped = 0;
    std::deque<std::pair<AnalyticsEvent, bool>> _unwritten;
    std::map<std::string, std::string, std::less<>> _properties;
    std::map<std::string, std::string, std::less<>> _unsentProperties;
};

}  // namespace Tolva::Glimmer
