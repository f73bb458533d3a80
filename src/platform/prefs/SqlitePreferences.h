#pragma once
// IPreferences kept in one SQLite file.
//
// Durability: every Set/Delete is its own committed write (WAL journal,
// synchronous=NORMAL), so a crash or kill -9 right after it loses nothing.
// Save() and the destructor add a full-sync checkpoint, which makes the data
// survive power loss as well.
//
// Reads never touch SQL: the whole table is loaded into a cache at open and
// every write goes to both. A write that SQLite refuses (disk full, read-only
// file) is logged with the key and SQLite's message; the value stays in the
// cache so the game goes on, and Save() tries to store it again.
//
// Damage: at open the file is checked. A file that is not a database, fails
// the check or holds something other than our table is never deleted: it is
// renamed to "<file>.corrupt-<UTC yyyyMMddTHHmmss>" (with its -wal/-shm, so the
// set can still be opened), then "<file>.bak" is restored if it passes the same
// check, else the store starts empty. Each step writes one log line.
//
// Backup: "<file>.bak" is a checked copy of the last known-good database, taken
// after every successful open and on Save() when something changed.
//
// Main thread only.
#include <functional>
#include <memory>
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
    // files are recovered as described above and do not fail the open. Fails
    // only when no database can be opened or created there at all (a folder
    // that cannot be made, a path that is a folder, a file locked by another
    // process); the file is then left as it is.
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
    // Keys already warned about for a wrong-type read, so a read in every frame
    // logs once rather than sixty times a second. Cleared when the key changes.
    mutable KeySet _warnedKeys;
};

}  // namespace Tolva::Platform
