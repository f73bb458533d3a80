#pragma once
// IPreferences kept in one SQLite file.
//
// Durability: every Set/Delete is its own committed write (WAL journal,
// synchronous=NORMAL), so a crash or kill -9 right after it loses nothing; inside
// Batch() they are one transaction instead, committed when the batch ends. A batch
// whose transaction SQLite refuses (begin, a row or the commit) is rolled back
// whole and every change in it is retried together at Save(), still as one.
// Save() and the destructor add a full-sync checkpoint, which makes the data
// survive power loss as well.
//
// Reads never touch SQL: the whole table is loaded into a cache at open and
// every write goes to both. A write that SQLite refuses (disk full, read-only
// file) is logged with the key and SQLite's message; the value stays in the
// cache so the game goes on, and Save() tries to store it again.
//
// Damage: at open the file is checked (SQLite's integrity_check, then every key
// must be text and appear once). A file that is not a database, fails the
// check, cannot have its schema read or holds something other than our table
// is never deleted: it is renamed to "<file>.corrupt-<UTC yyyyMMddTHHmmss>"
// (with its -wal/-shm, so the set can still be opened), then "<file>.bak" is
// restored if it passes the same check, else the store starts empty. An empty
// file (zero bytes, no table) is treated the same way when the backup holds
// keys, and a missing one is replaced by such a backup. Each step writes one
// log line, and so does a start with neither file nor backup.
//
// Backup: "<file>.bak" is a checked copy of the last known-good database, taken
// after every successful open and on Save() when something changed. The copy is
// checked before it replaces the old backup; replacing a backup by one with
// fewer keys is logged. A backup that could not be read or restored is never
// replaced in that run.
//
// A disk that refuses writes at open (full, a read-only folder or file, a
// lock): the store shows what is there read-only (the file, else its backup),
// keeps every change in memory, logs that, and tries the whole open again at
// every Save(); once that works the kept changes are written over the file.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/core/Result.h"
#include "platform/prefs/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tolva::Platform {

// $XDG_DATA_HOME/glimmer when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/glimmer (the passwd home when HOME is unset). Open() creates it.
std::string DefaultPreferencesDirectory();

class SqlitePreferences final : public IPreferences {
public:
    // Opens or creates the store at filePath, creating missing folders. Damaged
    // files are recovered and a disk that refuses writes is waited out, as
    // described above; neither fails the open. Fails only when the folder
    // cannot be made, the path or one of its -wal/-shm/-journal is there but
    // not a regular file (a folder, a named pipe, a socket, a device; a symlink
    // to a regular file is fine), or nothing there can be read or written at
    // all; the file is then left as it is. A backup that is not a regular file
    // is never opened: it counts as one that cannot be read, and is kept.
    static Result<std::unique_ptr<SqlitePreferences>> Open(const std::string& filePath);
    // A store that lives in memory only (tests, or a fallback when Open fails).
    static std::unique_ptr<SqlitePreferences> OpenInMemory();

    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    void Batch(const std::function<void()>& writes) override;

    // The stored value as it was stored (an int, a float or a string), for tools that print it;
    // nullopt when absent.
    std::optional<std::variant<int, float, std::string>> Peek(std::string_view key) const;

    // "" for an in-memory store.
    const std::string& pFilePath() const { return _filePath; }
    // Keys whose last change SQLite has refused; Save() retries them.
    size_t pUnsavedCount() const { return _unsaved.size() + (_unsavedDeleteAll ? 1 : 0); }

private:
    using Value = std::variant<int, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    SqlitePreferences(sqlite3* db, std::string filePath, Cache cache);

    template <class T>
    const T* Find(std::string_view key, std::string_view askedType) const;
    void Store(std::string_view key, Value value);
    bool WriteRow(std::string_view key, const Value& value);
    bool RemoveRow(std::string_view key);
    bool RemoveAllRows();
    bool FlushUnsaved();
    void Checkpoint();
    void MakeBackup();
    void Close();
    void Adopt(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove);
    // While the disk refuses writes: logs the first change kept for the next Save.
    void TellKeptUnsaved(const std::string& change);
    // Opens the file for writing again, merging in the changes kept meanwhile.
    bool Reopen();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _filePath;
    Cache _cache;
    // Changes SQLite refused, to retry at Save(): keys to write (present in the
    // cache) or to delete (absent), and whether a DeleteAll is still owed.
    KeySet _unsaved;
    bool _unsavedDeleteAll = false;
    bool _changedSinceBackup = false;
    // Inside Batch(): how deep, whether its transaction is open and still good, and what it
    // changed (to keep for Save() should the transaction fail).
    int _batchDepth = 0;
    bool _batchOpen = false;
    bool _batchFailed = false;
    KeySet _batchKeys;
    bool _batchDeletedAll = false;
    bool _saveAfterBatch = false;
    void EndBatch();
    // Why the file could not be opened for writing; empty once it can. Until
    // then there is no connection: reads come from what was loaded read-only,
    // changes wait in _unsaved and every Save() tries the full open again.
    std::string _unwritable;
    bool _toldUnsaved = false;
    // Set when the backup may be the only good copy of the progress (it could
    // not be read or restored): it is never replaced then.
    bool _keepBackup = false;
    // Keys already warned about for a wrong-type read, so a read in every frame
    // logs once rather than sixty times a second. Cleared when the key changes.
    mutable KeySet _warnedKeys;
};

}  // namespace Tolva::Platform
