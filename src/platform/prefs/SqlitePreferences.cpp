#include "platform/prefs/SqlitePreferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/SqliteFileSet.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;

// Values of the "type" column. They are stored in players' files: never renumber.
constexpr int TYPE_INT = 1;
constexpr int TYPE_FLOAT = 2;
constexpr int TYPE_STRING = 3;

// A write that waits longer than this for another process's lock fails and is
// retried at Save(); the game must not stall a frame for long.
constexpr int BUSY_TIMEOUT_MS = 200;

constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key,type,value) VALUES(?1,?2,?3) "
    "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key=?1";
constexpr const char* SELECT_ALL_SQL = "SELECT key, type, value FROM prefs";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a prepared statement (and drops its bindings) when a write is done with it.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* stmt) : _stmt(stmt) {}
    ~StmtUse() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

private:
    sqlite3_stmt* _stmt;
};

std::string_view TypeText(size_t variantIndex) {
    switch (variantIndex) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Errors that come from the machine (the disk, the folder, a lock, memory) rather
// than from what the file holds. Every other failure on a file that has content
// means the content is bad.
bool IsEnvironment(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_NOLFS:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

Status Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return Status::Ok();
    std::string text = message ? message : ErrorText(db);
    sqlite3_free(message);
    return Status::Fail(std::move(text));
}

std::string FolderOf(const std::string& filePath) { return fs::path(filePath).parent_path().string(); }

constexpr const char* SIDE_FILES[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

using Rows = std::unordered_map<std::string, std::variant<int, float, std::string>, std::hash<std::string>>;

// What opening one file found.
enum class Verdict {
    Usable,       // checked and loaded
    Empty,        // a sound file with nothing in it at all (no table yet)
    Damaged,      // the file's content is bad
    Unavailable,  // the machine refused (disk, folder, lock): the file may well be fine
};

// What opening one file produced: a checked, loaded connection or why not.
struct Connection {
    DbPtr db;
    StmtPtr upsert;
    StmtPtr remove;
    Rows rows;
    size_t keyCount = 0;  // every row, the unreadable ones too
    Verdict verdict = Verdict::Usable;
    std::string error;  // why, when not usable

    bool pOk() const { return verdict == Verdict::Usable; }
};

Connection Finish(Connection& c, Verdict verdict, std::string text) {
    c.verdict = verdict;
    c.error = std::move(text);
    c.upsert.reset();
    c.remove.reset();
    c.db.reset();
    return std::move(c);
}

Connection Fail(Connection& c, int rc, std::string text) {
    return Finish(c, IsEnvironment(rc) ? Verdict::Unavailable : Verdict::Damaged, std::move(text));
}

Connection FailDamaged(Connection& c, std::string text) { return Finish(c, Verdict::Damaged, std::move(text)); }

// Runs integrity_check, which unlike quick_check also finds rows out of key
// order and broken uniqueness (the table is small, so the full check is cheap).
// Returns "" for a sound file, else what is wrong; rc gets the SQL error code.
std::string IntegrityCheck(sqlite3* db, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(5)", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return ErrorText(db);
    std::string problems;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line == "ok") continue;
        // One log line per damaged file, so SQLite's multi-line report is joined.
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) line.replace(at, 1, "; ");
        if (!problems.empty()) problems += "; ";
        problems += line;
    }
    if (rc != SQLITE_DONE) return ErrorText(db);
    rc = problems.empty() ? SQLITE_OK : SQLITE_CORRUPT;
    return problems.empty() ? "" : "failed its check: " + problems;
}

enum class Role {
    Main,      // the live store: read-write, WAL, table created if missing (when asked)
    Backup,    // a copy being judged: read-only, table must be there
    ReadOnly,  // the live store on a disk that refuses writes: read only, touching nothing
};

// Text of a column, embedded NULs included ("" for an empty value, where SQLite gives a null pointer).
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

std::string_view StorageText(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "float";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

// "file:" URI of a path, for opening with URI parameters.
std::string FileUri(const std::string& path, const char* parameters) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char ch : path) {
        if (ch == '%' || ch == '?' || ch == '#' || ch < 0x20 || ch >= 0x7f) {
            constexpr char HEX[] = "0123456789ABCDEF";
            uri += '%';
            uri += HEX[ch >> 4];
            uri += HEX[ch & 15];
        } else {
            uri += static_cast<char>(ch);
        }
    }
    return uri + "?" + parameters;
}

// Opens a file for reading without writing anything beside it. First with the
// -shm read-only, which still sees what a killed game left in the -wal; where
// there is no -shm and none can be made, the file alone (immutable): the -wal
// is then not read, but it stays on disk for a later run that can write.
int OpenWithoutWriting(const std::string& path, sqlite3*& raw, DbPtr& holder, bool& walSkipped) {
    walSkipped = false;
    int rc = sqlite3_open_v2(FileUri(path, "mode=ro&readonly_shm=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    holder.reset(raw);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(raw, 1);
    rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || !IsEnvironment(rc)) return SQLITE_OK;  // a damaged file is for the checks to name
    holder.reset();
    rc = sqlite3_open_v2(FileUri(path, "mode=ro&immutable=1").c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                         nullptr);
    holder.reset(raw);
    walSkipped = rc == SQLITE_OK && Exists(path + "-wal");
    return rc;
}

// Opens path, checks it and reads every row. With createTable false a file
// with nothing in it comes back Empty (for the caller to decide about its backup).
Connection OpenAndLoad(const std::string& path, Role role, bool createTable = false) {
    Connection c;
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    bool walSkipped = false;
    // The live file was looked at when the store opened, but the backup was not, and either may
    // have been replaced since (Save opens both again).
    if (std::string kind = NonRegularFileInSet(path); !kind.empty()) return Finish(c, Verdict::Unavailable, kind);
    if (role == Role::ReadOnly) {
        rc = OpenWithoutWriting(path, raw, c.db, walSkipped);
    } else {
        int flags = role == Role::Main ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
        rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
        c.db.reset(raw);
    }
    if (rc != SQLITE_OK) return Fail(c, rc, ErrorText(raw));
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (walSkipped)
        Log::WarningF("Preferences file '{0}' is read without its -wal, which cannot be read while nothing can be "
                      "written beside it; the changes in it stay on disk for a run that can write",
                      path);

    // Until the file has passed every check nothing may change it: closing a
    // connection would otherwise checkpoint a -wal into a damaged file and delete it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (role == Role::Main) {
        if (Status s = Exec(db, "PRAGMA synchronous=NORMAL"); !s) return Fail(c, sqlite3_errcode(db), s.ErrorMessage());
    }

    std::string problems = IntegrityCheck(db, rc);
    if (rc != SQLITE_OK) return Fail(c, rc, problems);
    // A file the system would only let us read (its own permissions, a read-only mount).
    if (role == Role::Main && sqlite3_db_readonly(db, "main") == 1)
        return Finish(c, Verdict::Unavailable, "the file is read-only");

    // What the file holds: nothing (new or emptied), our table, or someone else's things.
    sqlite3_stmt* schemaRaw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &schemaRaw, nullptr);
    StmtPtr schema(schemaRaw);
    bool hasTable = false;
    std::string others;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            std::string type = ColumnText(schema.get(), 0);
            std::string name = ColumnText(schema.get(), 1);
            if (type == "table" && name == "prefs") {
                hasTable = true;
            } else if (!name.starts_with("sqlite_")) {
                if (!others.empty()) others += ", ";
                others += type + " " + name;
            }
        }
    }
    if (rc != SQLITE_DONE) return Fail(c, rc, ErrorText(db));
    schema.reset();
    if (!hasTable && !others.empty()) return FailDamaged(c, "holds " + others + " and no preferences table");
    if (!hasTable) {
        if (role == Role::Backup) return FailDamaged(c, "holds no preferences table");
        if (role == Role::ReadOnly || !createTable) return Finish(c, Verdict::Empty, "holds nothing");
        if (Status s = Exec(db, CREATE_TABLE_SQL); !s) return Fail(c, sqlite3_errcode(db), s.ErrorMessage());
    }

    if (role == Role::Main) {
        // A table named prefs that our statements do not fit is someone else's file.
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        rc = sqlite3_prepare_v3(db, UPSERT_SQL, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        c.upsert.reset(upsert);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, DELETE_SQL, -1, SQLITE_PREPARE_PERSISTENT, &remove, nullptr);
        c.remove.reset(remove);
        if (rc != SQLITE_OK) {
            std::string text = ErrorText(db);
            if (rc == SQLITE_ERROR) return FailDamaged(c, "is not a preferences database: " + text);
            return Fail(c, rc, text);
        }
    }

    sqlite3_stmt* selectRaw = nullptr;
    rc = sqlite3_prepare_v2(db, SELECT_ALL_SQL, -1, &selectRaw, nullptr);
    StmtPtr select(selectRaw);
    if (rc != SQLITE_OK) {
        std::string text = ErrorText(db);
        if (rc == SQLITE_ERROR) return FailDamaged(c, "is not a preferences database: " + text);
        return Fail(c, rc, text);
    }
    // Every key must be text and appear once: the check does not see a flipped
    // storage class, and such a row would shadow the real one for good.
    std::unordered_set<std::string> keys;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        if (int keyStorage = sqlite3_column_type(s, 0); keyStorage != SQLITE_TEXT)
            return FailDamaged(c, Format("holds a key that is not text ({0})", StorageText(keyStorage)));
        std::string key = ColumnText(s, 0);
        if (!keys.insert(key).second) return FailDamaged(c, Format("holds the key '{0}' twice", key));
        long long type = sqlite3_column_int64(s, 1);
        int storage = sqlite3_column_type(s, 2);
        bool readable = true;
        if (type == TYPE_INT && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            readable = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            if (readable) c.rows.insert_or_assign(key, static_cast<int>(v));
        } else if (type == TYPE_FLOAT && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            c.rows.insert_or_assign(key, static_cast<float>(sqlite3_column_double(s, 2)));
        } else if (type == TYPE_FLOAT && storage == SQLITE_NULL) {
            // SQLite stores NaN as NULL; a float key holding NULL was a NaN.
            c.rows.insert_or_assign(key, std::numeric_limits<float>::quiet_NaN());
        } else if (type == TYPE_STRING && storage == SQLITE_TEXT) {
            c.rows.insert_or_assign(key, ColumnText(s, 2));
        } else {
            readable = false;
        }
        // Such a row stays in the file untouched; only a Set or Delete of the key replaces it.
        if (!readable && role != Role::Backup)
            Log::WarningF("Preferences key '{0}' in '{1}' has an unreadable value (type {2}, storage class {3}); "
                          "it reads as the default",
                          key, path, type, storage);
    }
    if (rc != SQLITE_DONE) return Fail(c, rc, ErrorText(db));
    select.reset();
    c.keyCount = keys.size();

    if (role == Role::Main) {
        // Stored in the file, so this is a no-op after the first open.
        sqlite3_stmt* modeRaw = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &modeRaw, nullptr);
        StmtPtr mode(modeRaw);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return Fail(c, rc, ErrorText(db));
        std::string journal = ColumnText(mode.get(), 0);
        if (journal != "wal")
            Log::WarningF("Preferences file '{0}' stays in {1} journal mode instead of wal; every write is still "
                          "committed, only slower",
                          path, journal);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return c;
}

// Copies the database behind src into a new file at destPath with the online
// backup API. With asRollbackJournal the copy is turned into a plain single
// file, so it can later be checked read-only without -wal/-shm beside it.
Status CopyDatabase(sqlite3* src, const std::string& destPath, bool asRollbackJournal) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(destPath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr dest(raw);
    if (rc != SQLITE_OK) return Status::Fail(ErrorText(raw));
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", src, "main");
    if (!backup) return Status::Fail(ErrorText(raw));
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return Status::Fail(rc == SQLITE_OK ? "backup did not finish" : sqlite3_errstr(rc));
    dest.reset();
    if (!asRollbackJournal) return Status::Ok();

    // The copied header still says WAL; reopening lets SQLite switch it back properly.
    rc = sqlite3_open_v2(destPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    dest.reset(raw);
    if (rc != SQLITE_OK) return Status::Fail(ErrorText(raw));
    return Exec(raw, "PRAGMA journal_mode=DELETE");
}

void RemoveWithSideFiles(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : SIDE_FILES) fs::remove(path + suffix, ec);
}

// The live file opened for writing, recovered from its backup when it is
// damaged, or empty while the backup holds progress.
struct Opened {
    Connection c;
    // The backup may be the player's only good copy: it is not replaced this run.
    bool keepBackup = false;
};

Opened OpenWritable(const std::string& filePath) {
    std::string bakPath = filePath + ".bak";
    // Missing means nothing at all: a -wal alone may still hold the whole database.
    bool missing = !Exists(filePath) && !Exists(filePath + "-wal");
    Opened o;
    if (!missing) {
        o.c = OpenAndLoad(filePath, Role::Main);
        if (o.c.pOk() || o.c.verdict == Verdict::Unavailable) return o;
    }

    // Missing, empty or damaged: what the backup holds decides.
    bool hasBackup = Exists(bakPath);
    Connection bak;
    if (hasBackup) bak = OpenAndLoad(bakPath, Role::Backup);
    bool backupHasRows = bak.pOk() && !bak.rows.empty();
    // An empty file is set aside only when the backup holds progress that it would otherwise replace.
    bool setAside = o.c.verdict == Verdict::Damaged || (!missing && backupHasRows);
    if (setAside) {
        std::string why = o.c.verdict == Verdict::Damaged
                              ? o.c.error
                              : Format("is empty while its backup holds {0} keys", bak.rows.size());
        Result<std::string> moved = MoveSqliteFileSetAside(filePath);
        if (!moved) {
            // Nothing is lost: the file stays as it is until a run that can move it.
            o.c.db.reset();
            o.c.verdict = Verdict::Unavailable;
            o.c.error = Format("it is damaged ({0}) and cannot be moved aside: {1}", why, moved.ErrorMessage());
            return o;
        }
        Log::ErrorF("Preferences file '{0}' is damaged ({1}); moved it to '{2}'", filePath, why, *moved);
    } else if (missing && backupHasRows) {
        Log::WarningF("Preferences file '{0}' is missing; its backup holds {1} keys", filePath, bak.rows.size());
    }

    bool restored = false;
    if (backupHasRows) {
        Status copied = CopyDatabase(bak.db.get(), filePath, false);
        if (copied) {
            o.c = OpenAndLoad(filePath, Role::Main);
            restored = o.c.pOk();
        }
        if (restored) {
            Log::WarningF("Preferences restored from backup '{0}' ({1} keys); changes made after it are {2}", bakPath,
                          o.c.rows.size(), setAside ? "only in the file set aside" : "lost");
        } else {
            Log::ErrorF("Preferences backup '{0}' could not be restored: {1}", bakPath,
                        copied ? o.c.error : copied.ErrorMessage());
            RemoveWithSideFiles(filePath);  // a half-made copy; the backup itself is untouched
            o.keepBackup = true;
        }
    } else if (hasBackup && bak.verdict == Verdict::Damaged) {
        Result<std::string> bakMoved = MoveSqliteFileSetAside(bakPath);
        const char* too = setAside ? " too" : "";
        if (bakMoved) {
            Log::ErrorF("Preferences backup '{0}' is damaged{1} ({2}); moved it to '{3}'", bakPath, too, bak.error,
                        *bakMoved);
        } else {
            Log::ErrorF("Preferences backup '{0}' is damaged{1} ({2}) and was left in place: {3}", bakPath, too,
                        bak.error, bakMoved.ErrorMessage());
            o.keepBackup = true;
        }
    } else if (hasBackup && !bak.pOk()) {
        Log::ErrorF("Preferences backup '{0}' cannot be read: {1}", bakPath, bak.error);
        o.keepBackup = true;
    }

    if (!restored) {
        bool made = !Exists(filePath);
        o.c = OpenAndLoad(filePath, Role::Main, true);
        if (!o.c.pOk()) {
            // An empty file made by this attempt would look like a damaged one to the next.
            if (made) RemoveWithSideFiles(filePath);
            return o;
        }
        if (setAside || (hasBackup && !bak.pOk()))
            Log::ErrorF("Preferences start empty: no usable backup of '{0}'", filePath);
        else if (missing && !hasBackup)
            Log::InfoF("Preferences start empty: there is neither '{0}' nor its backup", filePath);
        else if (missing)
            Log::InfoF("Preferences start empty: there is no '{0}' and its backup holds no keys", filePath);
    }
    return o;
}

// What a disk that refuses writes still shows: the live file read as it is,
// else (missing, empty or damaged) its backup, the same choice a writable open makes.
struct ReadOnlyView {
    bool ok = false;
    Rows rows;
    std::string source;  // the file the rows come from
    std::string error;   // why nothing can be shown, when not ok
};

ReadOnlyView LoadReadOnly(const std::string& filePath) {
    Connection main;
    main.verdict = Verdict::Empty;
    if (Exists(filePath)) main = OpenAndLoad(filePath, Role::ReadOnly);
    if (main.pOk()) return {true, std::move(main.rows), filePath, ""};
    std::string bakPath = filePath + ".bak";
    if (Exists(bakPath)) {
        Connection bak = OpenAndLoad(bakPath, Role::Backup);
        if (bak.pOk()) return {true, std::move(bak.rows), bakPath, ""};
    }
    if (main.verdict == Verdict::Empty) return {true, {}, filePath, ""};
    return {false, {}, "", main.error};
}

std::string PasswdHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return "";
    return found->pw_dir;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string DefaultPreferencesDirectory() {
    // Relative XDG paths are invalid by the XDG convention and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return WithoutTrailingSlashes(xdg) + "/glimmer";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? std::string(home) : PasswdHome();
    // No home at all (a stripped service account): keep the data beside the working folder.
    if (base.empty()) return "glimmer";
    return WithoutTrailingSlashes(base) + "/.local/share/glimmer";
}

Result<std::unique_ptr<SqlitePreferences>> SqlitePreferences::Open(const std::string& filePath) {
    if (filePath.empty()) return Error{"Preferences file path is empty"};
    std::string folder = FolderOf(filePath);
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return Error{Format("Cannot create preferences folder '{0}': {1}", folder, ec.message())};
    }
    // Refused before SQLite touches it: a read-only open of a named pipe would wait for a writer for ever.
    if (std::string kind = NonRegularFileInSet(filePath); !kind.empty())
        return Error{Format("Cannot open preferences file '{0}': {1}", filePath, kind)};

    Opened opened = OpenWritable(filePath);
    if (opened.c.pOk()) {
        Cache cache;
        for (auto& [key, value] : opened.c.rows) cache.emplace(key, std::move(value));
        std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(nullptr, filePath, std::move(cache)));
        store->Adopt(opened.c.db.release(), opened.c.upsert.release(), opened.c.remove.release());
        store->_keepBackup = opened.keepBackup;
        store->MakeBackup();
        return store;
    }

    // The disk refuses writes (full, read-only, locked): the player still sees
    // their progress, and the store keeps trying to write.
    ReadOnlyView view = LoadReadOnly(filePath);
    if (!view.ok) return Error{Format("Cannot open preferences file '{0}': {1}", filePath, opened.c.error)};
    Log::ErrorF("Preferences file '{0}' cannot be written ({1}); its {2} keys from '{3}' are shown read-only, and "
                "changes are kept in memory and retried at every Save",
                filePath, opened.c.error, view.rows.size(), view.source);
    Cache cache;
    for (auto& [key, value] : view.rows) cache.emplace(key, std::move(value));
    std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(nullptr, filePath, std::move(cache)));
    store->_unwritable = opened.c.error;
    return store;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::OpenInMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        Log::ErrorF("Cannot open an in-memory preferences store: {0}", ErrorText(db));
        sqlite3_close_v2(db);
        db = nullptr;
    }
    std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(db, "", {}));
    if (!db) return store;  // cache only; writes are logged as failed
    Status created = Exec(db, CREATE_TABLE_SQL);
    if (created) {
        sqlite3_prepare_v3(db, UPSERT_SQL, -1, SQLITE_PREPARE_PERSISTENT, &store->_upsert, nullptr);
        sqlite3_prepare_v3(db, DELETE_SQL, -1, SQLITE_PREPARE_PERSISTENT, &store->_delete, nullptr);
    }
    if (!created || !store->_upsert || !store->_delete)
        Log::ErrorF("Cannot set up an in-memory preferences store: {0}", ErrorText(db));
    return store;
}

SqlitePreferences::SqlitePreferences(sqlite3* db, std::string filePath, Cache cache)
    : _db(db), _filePath(std::move(filePath)), _cache(std::move(cache)) {}

SqlitePreferences::~SqlitePreferences() { Close(); }

void SqlitePreferences::Adopt(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove) {
    _db = db;
    _upsert = upsert;
    _delete = remove;
}

void SqlitePreferences::Close() {
    if (!_db && _unwritable.empty()) return;
    Save();
    if (!_db) {
        if (pUnsavedCount() > 0)
            Log::ErrorF("Preferences changes kept in memory are lost: {0}; '{1}' could not be written ({2})",
                        pUnsavedCount(), _filePath, _unwritable);
        return;
    }
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    // The last connection closing checkpoints the WAL and removes -wal and -shm.
    sqlite3_close_v2(_db);
    _db = nullptr;
}

template <class T>
const T* SqlitePreferences::Find(std::string_view key, std::string_view askedType) const {
    auto it = _cache.find(key);
    if (it == _cache.end()) return nullptr;
    if (const T* value = std::get_if<T>(&it->second)) return value;
    std::string warnKey = std::string(askedType) + ':' + std::string(key);
    if (_warnedKeys.insert(warnKey).second)
        Log::WarningF("Preferences key '{0}' holds a value of type {1}, read as {2}; returning the default", key,
                      TypeText(it->second.index()), askedType);
    return nullptr;
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key, "int");
    return value ? *value : defaultValue;
}

float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key, "float");
    return value ? *value : defaultValue;
}

std::string SqlitePreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key, "string");
    return value ? *value : std::string(defaultValue);
}

std::optional<std::variant<int, float, std::string>> SqlitePreferences::Peek(std::string_view key) const {
    auto it = _cache.find(key);
    if (it == _cache.end()) return std::nullopt;
    return it->second;
}

bool SqlitePreferences::HasKey(std::string_view key) const { return _cache.find(key) != _cache.end(); }

void SqlitePreferences::SetInt(std::string_view key, int value) { Store(key, value); }
void SqlitePreferences::SetFloat(std::string_view key, float value) { Store(key, value); }
void SqlitePreferences::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

void SqlitePreferences::Store(std::string_view key, Value value) {
    auto it = _cache.find(key);
    if (it == _cache.end()) it = _cache.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    if (!_warnedKeys.empty())
        for (std::string_view type : {"int", "float", "string"})
            _warnedKeys.erase(std::string(type) + ':' + std::string(key));
    _changedSinceBackup = true;

    if (!_unwritable.empty()) {
        _unsaved.emplace(key);
        TellKeptUnsaved(Format("store '{0}'", key));
        return;
    }
    if (_batchDepth > 0) {
        _batchKeys.emplace(key);
        // Written alone it would commit by itself: the batch's changes wait for Save together.
        if (!_batchOpen || _batchFailed) {
            _unsaved.emplace(key);
            return;
        }
    }
    if (WriteRow(key, it->second)) {
        if (auto pending = _unsaved.find(key); pending != _unsaved.end()) _unsaved.erase(pending);
    } else {
        Log::ErrorF("Preferences could not store '{0}' ({1}) in '{2}': {3}; kept for this run, retried at Save",
                    key, TypeText(it->second.index()), _filePath, ErrorText(_db));
        _unsaved.emplace(key);
        if (_batchDepth > 0) _batchFailed = true;
    }
}

namespace {
// Binds text of any length; SQLite refuses what it cannot hold (SQLITE_TOOBIG) with a message.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

bool SqlitePreferences::WriteRow(std::string_view key, const Value& value) {
    if (!_upsert) return false;
    StmtUse use(_upsert);
    int rc = BindText(_upsert, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(_upsert, 2, TYPE_INT);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(_upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(_upsert, 2, TYPE_FLOAT);
        if (rc == SQLITE_OK)
            rc = std::isnan(*f) ? sqlite3_bind_null(_upsert, 3) : sqlite3_bind_double(_upsert, 3, double{*f});
    } else {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(_upsert, 2, TYPE_STRING);
        if (rc == SQLITE_OK) rc = BindText(_upsert, 3, std::get<std::string>(value));
    }
    return rc == SQLITE_OK && sqlite3_step(_upsert) == SQLITE_DONE;
}

bool SqlitePreferences::RemoveRow(std::string_view key) {
    if (!_delete) return false;
    StmtUse use(_delete);
    return BindText(_delete, 1, key) == SQLITE_OK && sqlite3_step(_delete) == SQLITE_DONE;
}

bool SqlitePreferences::RemoveAllRows() { return _db && Exec(_db, "DELETE FROM prefs").pOk(); }

void SqlitePreferences::DeleteKey(std::string_view key) {
    if (auto it = _cache.find(key); it != _cache.end()) {
        _cache.erase(it);
        _changedSinceBackup = true;
    }
    if (!_unwritable.empty()) {
        _unsaved.emplace(key);
        TellKeptUnsaved(Format("delete '{0}'", key));
        return;
    }
    if (_batchDepth > 0) {
        _batchKeys.emplace(key);
        if (!_batchOpen || _batchFailed) {
            _unsaved.emplace(key);
            return;
        }
    }
    // Always asked of SQLite: a row the cache skipped as unreadable is deleted too.
    if (RemoveRow(key)) {
        if (auto pending = _unsaved.find(key); pending != _unsaved.end()) _unsaved.erase(pending);
    } else {
        Log::ErrorF("Preferences could not delete '{0}' from '{1}': {2}; retried at Save", key, _filePath,
                    ErrorText(_db));
        _unsaved.emplace(key);
        if (_batchDepth > 0) _batchFailed = true;
    }
}

void SqlitePreferences::DeleteAll() {
    _cache.clear();
    _unsaved.clear();
    _warnedKeys.clear();
    _changedSinceBackup = true;
    if (!_unwritable.empty()) {
        _unsavedDeleteAll = true;
        TellKeptUnsaved("delete all keys");
        return;
    }
    if (_batchDepth > 0) {
        _batchDeletedAll = true;
        if (!_batchOpen || _batchFailed) {
            _unsavedDeleteAll = true;
            return;
        }
    }
    _unsavedDeleteAll = !RemoveAllRows();
    if (_unsavedDeleteAll) {
        Log::ErrorF("Preferences could not delete all keys from '{0}': {1}; retried at Save", _filePath,
                    ErrorText(_db));
        if (_batchDepth > 0) _batchFailed = true;
    }
}

void SqlitePreferences::Batch(const std::function<void()>& writes) {
    if (_batchDepth > 0) {
        writes();
        return;
    }
    _batchDepth = 1;
    _batchKeys.clear();
    _batchDeletedAll = false;
    _batchFailed = false;
    _batchOpen = _db && _unwritable.empty() && Exec(_db, "BEGIN IMMEDIATE").pOk();
    if (!_batchOpen && _db && _unwritable.empty())
        Log::ErrorF("Preferences could not begin a batch in '{0}': {1}; its changes are kept for this run and "
                    "stored together at Save",
                    _filePath, ErrorText(_db));
    try {
        writes();
    } catch (...) {
        EndBatch();
        throw;
    }
    EndBatch();
}

void SqlitePreferences::EndBatch() {
    _batchDepth = 0;
    bool stored = !_batchOpen;
    if (_batchOpen) {
        stored = !_batchFailed && Exec(_db, "COMMIT").pOk();
        if (!stored) {
            std::string why = ErrorText(_db);
            // SQLite may have rolled back already (a full disk does); then there is nothing to end.
            if (!sqlite3_get_autocommit(_db)) static_cast<void>(Exec(_db, "ROLLBACK"));
            Log::ErrorF("Preferences could not store a batch of {0} changes in '{1}': {2}; kept for this run and "
                        "stored together at Save",
                        _batchKeys.size() + (_batchDeletedAll ? 1 : 0), _filePath, why);
        }
    }
    _batchOpen = false;
    if (!stored) {
        // Nothing of the batch reached the file: all of it waits for Save, which writes it in one transaction.
        for (const std::string& key : _batchKeys) _unsaved.insert(key);
        if (_batchDeletedAll) _unsavedDeleteAll = true;
    }
    _batchKeys.clear();
    _batchDeletedAll = false;
    _batchFailed = false;
    if (_saveAfterBatch) {
        _saveAfterBatch = false;
        Save();
    }
}

bool SqlitePreferences::FlushUnsaved() {
    if (_unsaved.empty() && !_unsavedDeleteAll) return true;
    if (!_db) return false;
    bool ok = Exec(_db, "BEGIN IMMEDIATE").pOk();
    if (ok && _unsavedDeleteAll) {
        ok = RemoveAllRows();
        for (auto it = _cache.begin(); ok && it != _cache.end(); ++it) ok = WriteRow(it->first, it->second);
    }
    for (auto it = _unsaved.begin(); ok && it != _unsaved.end(); ++it) {
        auto cached = _cache.find(*it);
        ok = cached != _cache.end() ? WriteRow(cached->first, cached->second) : RemoveRow(*it);
    }
    if (ok) ok = Exec(_db, "COMMIT").pOk();
    if (!ok) {
        std::string why = ErrorText(_db);
        static_cast<void>(Exec(_db, "ROLLBACK"));  // fails only when nothing was begun
        Log::ErrorF("Preferences could not store {0} unsaved changes in '{1}': {2}", pUnsavedCount(), _filePath,
                    why);
        return false;
    }
    _unsaved.clear();
    _unsavedDeleteAll = false;
    return true;
}

void SqlitePreferences::Checkpoint() {
    // The checkpoint copies the WAL into the database file and fsyncs both; FULL
    // for this moment keeps that so even where a build makes NORMAL weaker.
    static_cast<void>(Exec(_db, "PRAGMA synchronous=FULL"));  // a pragma with a valid value cannot fail
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        Log::ErrorF("Preferences checkpoint of '{0}' failed: {1}", _filePath, ErrorText(_db));
    } else if (int busy = sqlite3_column_int(stmt.get(), 0); busy != 0) {
        Log::WarningF("Preferences checkpoint of '{0}' was blocked by another connection; retried at the next Save",
                      _filePath);
    }
    stmt.reset();
    static_cast<void>(Exec(_db, "PRAGMA synchronous=NORMAL"));
    // A file made during this run is only durable once its folder entry is.
    SyncFolder(FolderOf(_filePath));
}

void SqlitePreferences::TellKeptUnsaved(const std::string& change) {
    if (_toldUnsaved) return;  // one line until the next Save says how the retry went
    _toldUnsaved = true;
    Log::ErrorF("Preferences could not {0} in '{1}' ({2}); this and later changes are kept in memory and retried at "
                "every Save",
                change, _filePath, _unwritable);
}

bool SqlitePreferences::Reopen() {
    Opened opened = OpenWritable(_filePath);
    if (!opened.c.pOk()) {
        _unwritable = opened.c.error;
        Log::ErrorF("Preferences file '{0}' still cannot be written ({1}); changes kept in memory: {2}, retried at "
                    "the next Save",
                    _filePath, _unwritable, pUnsavedCount());
        return false;
    }
    // The changes made meanwhile go over what the file holds; every other key
    // reads as the file has it (the read-only view may have missed a -wal).
    Cache merged;
    if (_unsavedDeleteAll) {
        merged = _cache;
    } else {
        for (auto& [key, value] : opened.c.rows) merged.emplace(key, std::move(value));
        for (const std::string& key : _unsaved) {
            if (auto kept = _cache.find(key); kept != _cache.end())
                merged.insert_or_assign(key, kept->second);
            else
                merged.erase(key);
        }
    }
    _cache = std::move(merged);
    _warnedKeys.clear();
    Adopt(opened.c.db.release(), opened.c.upsert.release(), opened.c.remove.release());
    _keepBackup = opened.keepBackup;
    _changedSinceBackup = true;
    _unwritable.clear();
    _toldUnsaved = false;
    Log::InfoF("Preferences file '{0}' can be written again; storing the changes kept in memory: {1}", _filePath,
               pUnsavedCount());
    return true;
}

void SqlitePreferences::MakeBackup() {
    if (!_db || _filePath.empty() || _keepBackup) return;
    // Written beside the backup and renamed over it, so a crash midway leaves the old one whole.
    std::string bakPath = _filePath + ".bak";
    std::string newPath = bakPath + "-new";
    RemoveWithSideFiles(newPath);
    Status copied = CopyDatabase(_db, newPath, true);
    if (!copied) {
        Log::ErrorF("Preferences backup '{0}' could not be written: {1}", bakPath, copied.ErrorMessage());
        RemoveWithSideFiles(newPath);
        return;
    }
    // The copy is judged as a restore would judge it, so damage in the live file never reaches the backup.
    size_t keys = 0;
    {
        Connection copy = OpenAndLoad(newPath, Role::Backup);
        if (!copy.pOk()) {
            if (copy.verdict == Verdict::Damaged)
                Log::ErrorF("Preferences file '{0}' {1}; the older backup is kept", _filePath, copy.error);
            else
                Log::ErrorF("Preferences backup '{0}' could not be checked: {1}", newPath, copy.error);
            RemoveWithSideFiles(newPath);
            return;
        }
        keys = copy.keyCount;
    }
    if (Exists(bakPath)) {
        Connection old = OpenAndLoad(bakPath, Role::Backup);
        if (old.verdict == Verdict::Unavailable) {
            Log::ErrorF("Preferences backup '{0}' cannot be read ({1}); it is kept rather than replaced", bakPath,
                        old.error);
            RemoveWithSideFiles(newPath);
            return;
        }
        if (old.verdict == Verdict::Damaged)
            Log::WarningF("Preferences backup '{0}' is damaged ({1}); it is replaced", bakPath, old.error);
        else if (keys == 0 && old.keyCount > 0)
            Log::WarningF("Preferences backup '{0}' held {1} keys and is replaced by an empty copy", bakPath,
                          old.keyCount);
        else if (keys < old.keyCount)
            Log::InfoF("Preferences backup '{0}' held {1} keys and is replaced by a copy with {2}", bakPath,
                       old.keyCount, keys);
    }
    std::error_code ec;
    fs::rename(newPath, bakPath, ec);
    if (ec) {
        Log::ErrorF("Preferences backup '{0}' could not be written: {1}", bakPath, ec.message());
        RemoveWithSideFiles(newPath);
        return;
    }
    SyncFolder(FolderOf(bakPath));
    _changedSinceBackup = false;
}

void SqlitePreferences::Save() {
    if (_filePath.empty()) return;
    // A checkpoint cannot run inside the batch's transaction: it follows the batch.
    if (_batchDepth > 0) {
        _saveAfterBatch = true;
        return;
    }
    if (!_db && (_unwritable.empty() || !Reopen())) return;
    FlushUnsaved();
    Checkpoint();
    if (_changedSinceBackup) MakeBackup();
}

}  // namespace Tolva::Platform
