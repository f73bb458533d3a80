/*
 * Keeps analytics events and user properties in a SQLite database until they have been sent. Open
 * checks the file, moves a damaged one aside, and has Load and StartSequence restore the counts,
 * the properties and the id sequence. Append stores events, ReadBatch hands out the oldest ones
 * that are not held, and Remove deletes them once they are sent, so a batch that was never removed
 * is read again. Events that cannot be written wait in _unwritten and go into the table ahead of
 * newer ones. The table is bounded, and its oldest rows are dropped first.
 */
#include "services/analytics/AnalyticsEventQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SqliteFileSet.h"
#include "services/analytics/AnalyticsBatch.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

namespace fs = std::filesystem;

// Stored in players' files: a file of another version is not ours to read.
constexpr int SCHEMA_VERSION = 1;
// Another process holding the file's lock makes a write wait this long before the event is kept in
// memory instead: an event can wait, a frame should not.
constexpr int BUSY_TIMEOUT_MS = 20;
// After the first event dropped for the bound, one line per this many more.
constexpr uint64_t DROP_LOG_EVERY = 1000;
// A new sequence starts at the clock's milliseconds times this; a clock reading past the last
// one would start it beyond 2^53, where a double no longer holds every whole number.
constexpr int64_t IDS_PER_MILLISECOND = 1024;
// 2^53 / 1024 is 2^43, and one less is 8796093022207; times 1024 that gives 2^53 - 1024, the
// highest start the clock can cause.
constexpr int64_t LAST_CLOCK_MILLIS = (int64_t{1} << 53) / IDS_PER_MILLISECOND - 1;

int64_t SystemEpochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// AUTOINCREMENT keeps SQLite from giving a deleted event's seq to a new one. A NULL in params
// means an event without parameters. The user_version written here must equal SCHEMA_VERSION, or a
// file just created would be refused the next time it is opened.
constexpr const char* CREATE_SQL =
    "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, params TEXT,"
    " time INTEGER NOT NULL, session TEXT NOT NULL, held INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE user_properties(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL,"
    " sent INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
    "PRAGMA user_version=1;";

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT. Other errors, such as a locked file, do not count as damage, so the
// file is left where it is.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    // Asked for after the text, so that it is the length of the UTF-8 form; using it keeps text
    // with embedded zero bytes whole.
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// Runs SQL with no results; "" when it worked, else SQLite's message (rc gets the code).
std::string Exec(sqlite3* db, const char* sql, int& rc) {
    char* message = nullptr;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return "";
    // The message belongs to SQLite and is copied before it is freed.
    std::string text = message ? message : ErrorText(db);
    sqlite3_free(message);
    return text;
}

// One integer from a query; rc gets SQLITE_OK or the error.
int64_t QueryInt(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int64_t value = 0;
    if (rc == SQLITE_OK) {
        // A query without a row leaves rc at SQLITE_DONE, which a caller testing for SQLITE_OK
        // takes as a failure.
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return value;
}

// The parameters stored with an event; a value of another kind (the file was edited) is skipped.
std::optional<AnalyticsParameters> ParamsFrom(const std::string& text, int64_t seq) {
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object and so ends in the warning below.
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!object.is_object()) {
        Log::WarningF("Analytics queue: the parameters of event {0} do not read; it is sent without them", seq);
        return std::nullopt;
    }
    AnalyticsParameters parameters;
    for (auto& [name, value] : object.items()) {
        if (value.is_string())
            parameters.push_back({name, value.get<std::string>()});
        else if (value.is_number_integer())
            parameters.push_back({name, value.get<int64_t>()});
        else
            Log::WarningF("Analytics queue: parameter '{0}' of event {1} is neither text nor a whole number; dropped",
                          name, seq);
    }
    // When nothing usable is left, the event counts as parameterless instead of carrying an empty
    // object.
    if (parameters.empty()) return std::nullopt;
    return parameters;
}

struct Opened {
    DbPtr db;
    std::string error;
    bool damaged = false;
};

// Opens the file and makes sure it holds our tables (creating them in a new file).
Opened OpenChecked(const std::string& path) {
    Opened o;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before rc is
    // looked at; the error text is read from it and it still gets closed.
    o.db.reset(raw);
    // The text arrives as a copy made before the reset closes the handle, and the code decides
    // whether Open may move the file aside.
    auto fail = [&](int code, std::string text) {
        o.error = std::move(text);
        o.damaged = IsDamage(code);
        o.db.reset();
        return std::move(o);
    };
    if (rc != SQLITE_OK) return fail(rc, ErrorText(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    std::string error = Exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", rc);
    if (rc != SQLITE_OK) return fail(rc, error);
    // A sound file gives the single row 'ok', so the count is 0; each problem found adds a row.
    int64_t ok = QueryInt(raw, "SELECT count(*) FROM pragma_quick_check WHERE quick_check != 'ok'", rc);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(raw));
    if (ok != 0) return fail(SQLITE_CORRUPT, "it failed its check");
    int64_t version = QueryInt(raw, "PRAGMA user_version", rc);
    int64_t tables = QueryInt(raw, "SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(raw));
    // Version 0 with no tables is a new file. Version 0 with tables belongs to something else and
    // falls through to the refusal.
    if (version == 0 && tables == 0) {
        error = Exec(raw, CREATE_SQL, rc);
        if (rc != SQLITE_OK) return fail(rc, error);
    } else if (version != SCHEMA_VERSION) {
        // SQLITE_NOTADB makes IsDamage true, so a file with version 2, for example, is moved aside
        // by Open and an empty queue takes its place.
        return fail(SQLITE_NOTADB, Format("it is not an analytics queue of this game (version {0})", version));
    }
    return o;
}

}  // namespace

struct AnalyticsEventQueue::Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* batch = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* setProperty = nullptr;
    sqlite3_stmt* markSent = nullptr;

    ~Statements() {
        // Finalizing null does nothing, so this also holds when Prepare stopped partway.
        for (sqlite3_stmt* s : {insert, batch, remove, setProperty, markSent}) sqlite3_finalize(s);
    }
    bool Prepare(sqlite3* db) {
        auto prepare = [db](const char* sql, sqlite3_stmt*& out) {
            return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK;
        };
        // The batch query passes over held rows. Storing a property sets sent back to 0, and
        // marking one as sent also compares the value, so a value changed in the meantime stays
        // unsent.
        return prepare("INSERT INTO events(name, params, time, session, held) VALUES(?1, ?2, ?3, ?4, ?5)", insert) &&
               prepare("SELECT seq, name, params, time, session FROM events WHERE held=0 ORDER BY seq LIMIT ?1", batch) &&
               prepare("DELETE FROM events WHERE seq=?1", remove) &&
               prepare("INSERT INTO user_properties(name, value, sent) VALUES(?1, ?2, 0) "
                       "ON CONFLICT(name) DO UPDATE SET value=excluded.value, sent=0",
                       setProperty) &&
               prepare("UPDATE user_properties SET sent=1 WHERE name=?1 AND value=?2", markSent);
    }
};

namespace {

// Steps a prepared statement that returns no rows, then resets it; true when it worked.
bool StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Without this, a value bound for one event could carry over into the next use of the
    // statement.
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go before the
    // statement runs.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

Result<std::unique_ptr<AnalyticsEventQueue>> AnalyticsEventQueue::Open(const std::string& filePath, size_t maxEvents,
                                                                       AnalyticsQueueIds ids) {
    std::error_code ec;
    std::string folder = fs::path(filePath).parent_path().string();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) return Error{Format("Cannot create the analytics folder '{0}': {1}", folder, ec.message())};

    Opened o = OpenChecked(filePath);
    // Only a damaged file is moved, and only once. If moving fails, Open returns an error and does
    // not start a new queue over the old data; any other failure is returned with the file left in
    // place.
    if (!o.db && o.damaged) {
        Result<std::string> moved = MoveSqliteFileSetAside(filePath);
        if (!moved)
            return Error{Format("Analytics queue '{0}' is damaged ({1}) and {2}", filePath, o.error, moved.ErrorMessage())};
        Log::ErrorF("Analytics queue '{0}' is damaged ({1}); moved it to '{2}' and started an empty queue", filePath,
                    o.error, *moved);
        o = OpenChecked(filePath);
    }
    if (!o.db) return Error{Format("Cannot open the analytics queue '{0}': {1}", filePath, o.error)};
    // release() passes the handle to the queue, whose destructor closes it, also when Load fails
    // on the next line.
    std::unique_ptr<AnalyticsEventQueue> queue(new AnalyticsEventQueue(o.db.release(), filePath, maxEvents, std::move(ids)));
    if (!queue->Load()) return Error{Format("Cannot read the analytics queue '{0}': {1}", filePath, ErrorText(queue->_db))};
    return queue;
}

// A memory database is always new, so its ids start from the clock or from the carrier's mark,
// whichever is higher.
std::unique_ptr<AnalyticsEventQueue> AnalyticsEventQueue::OpenInMemory(size_t maxEvents, AnalyticsQueueIds ids) {
    Opened o = OpenChecked(":memory:");
    std::unique_ptr<AnalyticsEventQueue> queue(new AnalyticsEventQueue(o.db.release(), "", maxEvents, std::move(ids)));
    queue->Load();
    return queue;
}

// Takes over the handle. A bound of 0 becomes 1, since with 0 every event would be dropped
// straight after its insert.
AnalyticsEventQueue::AnalyticsEventQueue(sqlite3* db, std::string filePath, size_t maxEvents, AnalyticsQueueIds ids)
    : _db(db),
      _sql(std::make_unique<Statements>()),
      _filePath(std::move(filePath)),
      _maxEvents(maxEvents > 0 ? maxEvents : 1),
      _ids(std::move(ids)) {
    if (!_ids.epochMillis) _ids.epochMillis = SystemEpochMillis;
}

AnalyticsEventQueue::~AnalyticsEventQueue() {
    if (!_unwritten.empty())
        Log::ErrorF("Analytics queue: {0} events could not be stored and are lost", _unwritten.size());
    // The statements are finalized by hand because members are destroyed only after this body,
    // when the connection would already be closed.
    _sql.reset();
    sqlite3_close_v2(_db);
}

bool AnalyticsEventQueue::Load() {
    if (!_db || !_sql->Prepare(_db)) return false;
    int rc = SQLITE_OK;
    // Whoever held these died before letting them go: they are sendable now.
    Exec(_db, "UPDATE events SET held=0 WHERE held!=0", rc);
    _count = static_cast<size_t>(QueryInt(_db, "SELECT count(*) FROM events", rc));
    _heldCount = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT name, value, sent FROM user_properties", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string name = ColumnText(stmt, 0), value = ColumnText(stmt, 1);
            // Copied here before the next line moves the value away.
            if (sqlite3_column_int(stmt, 2) == 0) _unsentProperties[name] = value;
            _properties[name] = std::move(value);
        }
    }
    sqlite3_finalize(stmt);
    // The file may come from a run with a higher bound: with 1200 events stored and a bound of
    // 1000, the oldest 200 go.
    if (_count > _maxEvents) DropOldest(_count - _maxEvents);
    if (rc != SQLITE_OK) return false;
    StartSequence();
    return true;
}

// Moves the sequence up where needed, never down. A table that has had no insert starts from the
// clock: 1767268800123 ms times 1024 is 1809683251325952, and the first event gets the number
// after it. The carrier's mark can raise the start further, so ids stay unique even if the file
// was lost while the carrier kept its value.
void AnalyticsEventQueue::StartSequence() {
    int rc = SQLITE_OK;
    // SQLite's AUTOINCREMENT keeps the last id handed out in sqlite_sequence, from the first insert on.
    bool started = QueryInt(_db, "SELECT count(*) FROM sqlite_sequence WHERE name='events'", rc) > 0;
    _lastSeq = QueryInt(_db,
                        "SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name='events'), 0),"
                        " ifnull((SELECT max(seq) FROM events), 0))",
                        rc);
    int64_t floor = 0;
    if (!started) floor = std::clamp<int64_t>(_ids.epochMillis(), 0, LAST_CLOCK_MILLIS) * IDS_PER_MILLISECOND;
    if (_ids.carrier) {
        std::string text = _ids.carrier->GetString(PREFS_ID_MARK);
        int64_t mark = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mark);
        // The whole text must be one number that is not negative: "12x" stops at the x and is
        // refused. Empty text means no mark yet and leaves 0 without a warning.
        if (!text.empty() && (ec != std::errc() || end != text.data() + text.size() || mark < 0)) {
            Log::WarningF("Analytics queue: the id mark '{0}' ({1}) does not read; ids go on from the queue and the clock",
                          text, PREFS_ID_MARK);
            mark = 0;
        }
        _mark = mark;
        floor = std::max(floor, mark);
    }
    if (floor <= _lastSeq) return;
    sqlite3_stmt* stmt = nullptr;
    // sqlite_sequence gets its row for events at the first insert, so until then there is nothing
    // to update.
    const char* sql = started ? "UPDATE sqlite_sequence SET seq=?1 WHERE name='events'"
                              : "INSERT INTO sqlite_sequence(name, seq) VALUES('events', ?1)";
    rc = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, floor);
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(_db);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        Log::ErrorF("Analytics queue: could not move the event ids on to {0}: {1}", floor, ErrorText(_db));
        return;
    }
    // Set only after the write worked, so that _lastSeq matches what SQLite will count on from.
    _lastSeq = floor;
}

// Reserves ids up to and including this one. Insert calls it, with a carrier set, once _lastSeq
// reaches the mark: at _lastSeq 500 and mark 500 the next id, 501, is not covered, so the mark
// moves to 500 + ID_STEP. The carrier is thus written once per ID_STEP ids and not for each event.
void AnalyticsEventQueue::MarkIdsUpTo(int64_t id) {
    _mark = id;
    _ids.carrier->SetString(PREFS_ID_MARK, std::to_string(id));
}

// Returns false with the counts and _lastSeq unchanged, so the caller can keep the event and try
// it again.
bool AnalyticsEventQueue::Insert(const AnalyticsEvent& event, bool held) {
    sqlite3_stmt* s = _sql->insert;
    BindText(s, 1, event.name);
    std::string params;
    if (event.parameters && !event.parameters->empty()) {
        params = AnalyticsJsonText(AnalyticsParametersJson(*event.parameters));
        BindText(s, 2, params);
    } else {
        sqlite3_bind_null(s, 2);
    }
    sqlite3_bind_int64(s, 3, event.timeMillis);
    BindText(s, 4, event.session);
    sqlite3_bind_int(s, 5, held ? 1 : 0);
    // The carrier learns of an id before any event has it.
    if (_ids.carrier && _lastSeq >= _mark) MarkIdsUpTo(_lastSeq + ID_STEP);
    if (!StepOnce(s)) return false;
    _lastSeq = sqlite3_last_insert_rowid(_db);
    ++_count;
    if (held) ++_heldCount;
    return true;
}

// Goes from the oldest on and stops at the first failure, which keeps the order in which events
// were logged.
void AnalyticsEventQueue::WriteUnwritten() {
    size_t before = _unwritten.size();
    while (!_unwritten.empty() && Insert(_unwritten.front().first, _unwritten.front().second)) _unwritten.pop_front();
    if (before > 0 && _unwritten.empty()) Log::InfoF("Analytics queue: {0} events kept in memory are stored now", before);
}

void AnalyticsEventQueue::Append(const AnalyticsEvent& event, bool held) {
    WriteUnwritten();
    // While older events are still waiting, the new one queues behind them without an attempt of
    // its own, or it would get a lower id than they do.
    if (!_unwritten.empty() || !Insert(event, held)) {
        // Logged for the first event of a failure only; those that follow join the queue silently.
        if (_unwritten.empty())
            Log::ErrorF("Analytics queue: could not store event '{0}': {1}; kept in memory and stored again later",
                        event.name, ErrorText(_db));
        _unwritten.emplace_back(event, held);
        if (_unwritten.size() > _maxEvents) {  // the same bound holds in memory
            _unwritten.pop_front();
            ++_dropped;
        }
        return;
    }
    // Can be more than one: with a bound of 100, a full table, 5 waiting events now stored and the
    // new one, 6 are dropped.
    if (_count > _maxEvents) DropOldest(_count - _maxEvents);
}

void AnalyticsEventQueue::DropOldest(size_t count) {
    sqlite3_stmt* stmt = nullptr;
    // RETURNING gives one row per deleted event, which keeps both counts exact, as held events are
    // dropped too.
    const char* sql = "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1) RETURNING held";
    if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(count));
    size_t removed = 0, heldRemoved = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++removed;
        if (sqlite3_column_int(stmt, 0) != 0) ++heldRemoved;
    }
    sqlite3_finalize(stmt);
    // The counts are unsigned; the min keeps them from wrapping below zero.
    _count -= std::min(_count, removed);
    _heldCount -= std::min(_heldCount, heldRemoved);
    uint64_t before = _dropped;
    _dropped += removed;
    // Integer division shows when a thousand is passed: going from 999 to 1000 changes 0 to 1 and
    // logs, going from 1000 to 1001 does not.
    if (before == 0 || before / DROP_LOG_EVERY != _dropped / DROP_LOG_EVERY)
        Log::WarningF("Analytics queue is full ({0} events): dropped the oldest, {1} so far in this run", _maxEvents,
                      _dropped);
}

void AnalyticsEventQueue::ReleaseHeld() {
    // Events still in memory need this as well, or they would be stored as held later.
    for (auto& entry : _unwritten) entry.second = false;
    if (_heldCount == 0) return;
    int rc = SQLITE_OK;
    std::string error = Exec(_db, "UPDATE events SET held=0 WHERE held!=0", rc);
    if (rc != SQLITE_OK) {
        Log::ErrorF("Analytics queue: could not release the held events: {0}", error);
        return;
    }
    // Reached only on success; after an error the count stays, so the next call tries again.
    _heldCount = 0;
}

// Reading deletes nothing, so the same events come back until Remove is called. Events that still
// cannot be stored have no id yet and are left out.
std::vector<QueuedEvent> AnalyticsEventQueue::ReadBatch(size_t max) {
    WriteUnwritten();
    std::vector<QueuedEvent> batch;
    sqlite3_stmt* s = _sql->batch;
    sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(max));
    while (sqlite3_step(s) == SQLITE_ROW) {
        QueuedEvent q;
        q.seq = sqlite3_column_int64(s, 0);
        q.event.name = ColumnText(s, 1);
        if (sqlite3_column_type(s, 2) != SQLITE_NULL) q.event.parameters = ParamsFrom(ColumnText(s, 2), q.seq);
        q.event.timeMillis = sqlite3_column_int64(s, 3);
        q.event.session = ColumnText(s, 4);
        batch.push_back(std::move(q));
    }
    // Ends the read, which would otherwise stay open when the limit or an error stopped the loop.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return batch;
}

// One transaction covers all deletes, so the batch goes as a whole or not at all. _heldCount is
// not touched, because ReadBatch gives out only events that are not held.
void AnalyticsEventQueue::Remove(const std::vector<int64_t>& seqs) {
    if (seqs.empty()) return;
    int rc = SQLITE_OK;
    Exec(_db, "BEGIN", rc);
    size_t removed = 0;
    for (int64_t seq : seqs) {
        sqlite3_bind_int64(_sql->remove, 1, seq);
        // An event dropped for the bound since it was read deletes no row and adds 0, so it is not
        // subtracted from _count twice.
        if (StepOnce(_sql->remove)) removed += static_cast<size_t>(sqlite3_changes(_db));
    }
    std::string error = Exec(_db, "COMMIT", rc);
    if (rc != SQLITE_OK) {
        Exec(_db, "ROLLBACK", rc);
        // They stay queued and are sent again: the collector sees them twice rather than never.
        Log::ErrorF("Analytics queue: could not remove {0} sent events: {1}", seqs.size(), error);
        return;
    }
    _count -= std::min(_count, removed);
}

void AnalyticsEventQueue::SetUserProperty(std::string_view name, std::string_view value) {
    auto it = _properties.find(name);
    // An unchanged value is neither stored nor marked unsent again, so setting the same property
    // repeatedly costs no upload.
    if (it != _properties.end() && it->second == value) return;
    BindText(_sql->setProperty, 1, name);
    BindText(_sql->setProperty, 2, value);
    if (!StepOnce(_sql->setProperty))
        Log::ErrorF("Analytics queue: could not store user property '{0}': {1}; it is sent from memory", name,
                    ErrorText(_db));
    _properties.insert_or_assign(std::string(name), std::string(value));
    _unsentProperties.insert_or_assign(std::string(name), std::string(value));
}

void AnalyticsEventQueue::MarkUserPropertiesSent(const std::map<std::string, std::string, std::less<>>& sent) {
    for (const auto& [name, value] : sent) {
        auto it = _unsentProperties.find(name);
        // If "2" was sent and the property became "3" meanwhile, "3" stays in the unsent map for
        // the next upload.
        if (it == _unsentProperties.end() || it->second != value) continue;  // changed since it was sent
        BindText(_sql->markSent, 1, name);
        BindText(_sql->markSent, 2, value);
        StepOnce(_sql->markSent);
        _unsentProperties.erase(it);
    }
}

}  // namespace Tolva::Glimmer
