#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/prefs/PrefsTestSupport.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;
using Testing::Garbage;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

using Value = std::variant<int, float, std::string>;

struct Sample {
    std::string key;
    Value value;
};

void SetSample(IPreferences& prefs, const Sample& s) {
    if (auto* i = std::get_if<int>(&s.value)) prefs.SetInt(s.key, *i);
    if (auto* f = std::get_if<float>(&s.value)) prefs.SetFloat(s.key, *f);
    if (auto* t = std::get_if<std::string>(&s.value)) prefs.SetString(s.key, *t);
}

// Reads the sample back with a default that differs from it, so a miss shows.
void ExpectSample(const IPreferences& prefs, const Sample& s, const char* when) {
    SCOPED_TRACE(std::string(when) + ", key '" + s.key + "'");
    EXPECT_TRUE(prefs.HasKey(s.key));
    if (auto* i = std::get_if<int>(&s.value)) {
        EXPECT_EQ(prefs.GetInt(s.key, *i == 12345 ? 0 : 12345), *i);
    } else if (auto* f = std::get_if<float>(&s.value)) {
        float got = prefs.GetFloat(s.key, 12345.0f);
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got)) << got;
        else  // bit for bit, so -0.0 and denormals are kept exactly
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
    } else {
        EXPECT_EQ(prefs.GetString(s.key, "<default>"), std::get<std::string>(s.value));
    }
}

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"int.zero", 0},
        {"int.negative", -17},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.negativeZero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.utf8", std::string("Ärger über Öl — 星")},
        {"string.nul", std::string("a\0b", 3)},
        {"string.long", std::string(200000, 'x')},
    };
    return samples;
}

class PrefsFile : public ::testing::Test {
protected:
    std::unique_ptr<SqlitePreferences> OpenStore() {
        auto opened = SqlitePreferences::Open(_path);
        EXPECT_TRUE(opened.pOk()) << opened.ErrorMessage();
        if (!opened) return nullptr;
        return std::move(opened).Value();
    }

    // Databases in the folder whose names start with prefix (moved-aside copies), without their -wal/-shm.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder.pPath())) {
            std::string name = entry.path().filename().string();
            bool sideFile = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.rfind(prefix, 0) == 0 && !sideFile) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder _folder;
    std::string _path = _folder.File("prefs.db");
};

TEST_F(PrefsFile, EveryTypeRoundTripsThroughTheCacheAndThroughTheFile) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const Sample& s : Samples()) SetSample(*store, s);
        for (const Sample& s : Samples()) ExpectSample(*store, s, "before reopening");
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (const Sample& s : Samples()) ExpectSample(*store, s, "after reopening");
}

TEST_F(PrefsFile, OverwritingChangesTheTypeAndDeletesLastAcrossReopen) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 3);
        store->SetString("level", "three");
        store->SetInt("coins", 10);
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        store->DeleteKey("never-there");
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString("level"), "three");
        EXPECT_EQ(store->GetInt("coins"), 10);
        EXPECT_FALSE(store->HasKey("gone"));
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("after", 1);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("after"), 1);
}

TEST(Preferences, AbsentKeysGiveTheDefaultQuietlyAndAStoredEmptyStringIsPresent) {
    ScopedLogCapture cap;
    auto store = SqlitePreferences::OpenInMemory();
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(store->GetInt("name", 7), 7);
    EXPECT_EQ(store->GetFloat("name", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("name", "nobody"), "nobody");
    store->SetString("name", "");
    EXPECT_TRUE(store->HasKey("name"));
    EXPECT_EQ(store->GetString("name", "nobody"), "");
    store->DeleteKey("name");
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_TRUE(cap->Lines().empty()) << cap->Lines().front().text;
}

TEST(Preferences, AWrongTypeReadGivesTheDefaultAndOneWarningNamingKeyAndTypes) {
    struct Case {
        Value stored;
        std::string readAs;
        std::string storedType;
    };
    const std::vector<Case> cases = {
        {5, "float", "int"},    {5, "string", "int"},     {1.5f, "int", "float"},
        {1.5f, "string", "float"}, {std::string("x"), "int", "string"}, {std::string("7"), "float", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedType + " read as " + c.readAs);
        ScopedLogCapture cap;
        auto store = SqlitePreferences::OpenInMemory();
        SetSample(*store, {"best", c.stored});
        for (int read = 0; read < 2; ++read) {
            if (c.readAs == "int") {
                EXPECT_EQ(store->GetInt("best", -3), -3);
            } else if (c.readAs == "float") {
                EXPECT_EQ(store->GetFloat("best", -3.5f), -3.5f);
            } else {
                EXPECT_EQ(store->GetString("best", "dflt"), "dflt");
            }
        }
        std::string line = "'best' holds a value of type " + c.storedType + ", read as " + c.readAs;
        EXPECT_TRUE(cap->Contains(line, LogLevel::Warning));
        EXPECT_EQ(cap->Count("'best'"), 1u) << "a read repeated every frame warns once";
    }
}

TEST(Preferences, AWrongTypeWarningComesBackAfterTheKeyChanges) {
    ScopedLogCapture cap;
    auto store = SqlitePreferences::OpenInMemory();
    store->SetInt("hint", 1);
    EXPECT_EQ(store->GetString("hint", "d"), "d");
    store->SetInt("hint", 2);
    EXPECT_EQ(store->GetString("hint", "d"), "d");
    EXPECT_EQ(cap->Count("'hint' holds a value of type int"), 2u);
}

TEST_F(PrefsFile, KeysAreDataNeverSql) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "x' OR '1'='1",
        "%_*?[]",
        "line\nbreak",
        "",
        "ключ",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
    };
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
        store->DeleteKey("x' OR '1'='1");
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "x' OR '1'='1") {
            EXPECT_FALSE(store->HasKey(keys[i]));
            continue;
        }
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
}

// Sets up the damaged file a case describes; the backup beside it is good.
struct DamageCase {
    std::string name;
    std::function<void(const std::string& path)> damage;
    std::string reason;  // part of the logged explanation
};

// Readable test names and failure output instead of a byte dump of the case.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

std::string LogText(const CaptureLogSink& cap) {
    std::string text;
    for (const LogLine& line : cap.Lines()) text += std::string(ToText(line.level)) + ": " + line.text + "\n";
    return text;
}

// prefix followed by a UTC stamp "yyyyMMddTHHmmss" and nothing else.
bool IsUtcStampedName(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + 15) return false;
    for (size_t i = 0; i < 15; ++i) {
        char c = name[prefix.size() + i];
        if (i == 8 ? c != 'T' : !std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

size_t PageSize(const std::string& bytes) {
    size_t size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

void MakeForeignPrefsTable(const std::string& path) {
    fs::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name, score); INSERT INTO prefs VALUES('ann', 3)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

const std::vector<DamageCase>& DamageCases() {
    static const std::vector<DamageCase> cases = {
        {"garbage", [](const std::string& path) { WriteBytes(path, Garbage(20000)); }, "not a database"},
        {"truncated mid-page",
         [](const std::string& path) {
             std::string bytes = ReadBytes(path);
             size_t page = PageSize(bytes);
             ASSERT_GT(bytes.size(), 4 * page);
             WriteBytes(path, bytes.substr(0, 2 * page + page / 2));
         },
         "malformed"},
        {"damaged data page",
         [](const std::string& path) {
             // Header and schema stay intact, so the file opens and reads; only the check finds
             // the damage: two cells of a leaf page made to share the same bytes.
             std::string bytes = ReadBytes(path);
             size_t page = PageSize(bytes);
             size_t leaf = 0;
             for (size_t p = 1; p < bytes.size() / page && !leaf; ++p)
                 if (bytes[p * page] == '\x0a') leaf = p * page;  // a leaf page of our WITHOUT ROWID table
             ASSERT_NE(leaf, 0u);
             bytes[leaf + 10] = bytes[leaf + 8];
             bytes[leaf + 11] = bytes[leaf + 9];
             WriteBytes(path, bytes);
         },
         "failed its check: *** in database main ***; Multiple uses for byte"},
        {"someone else's prefs table", MakeForeignPrefsTable, "not a preferences database"},
    };
    return cases;
}

class PrefsDamage : public PrefsFile, public ::testing::WithParamInterface<DamageCase> {
protected:
    // A store with enough rows to span several pages, closed cleanly (which also backs it up).
    void MakeGoodStore() {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 42);
        for (int i = 0; i < 300; ++i) store->SetString("row" + std::to_string(i), std::string(100, 'a' + i % 26));
    }
    void ExpectGoodStore(const IPreferences& store) {
        EXPECT_EQ(store.GetInt("level"), 42);
        for (int i = 0; i < 300; i += 37)
            EXPECT_EQ(store.GetString("row" + std::to_string(i)), std::string(100, 'a' + i % 26));
    }
};

TEST_P(PrefsDamage, TheFileIsMovedAsideAndTheBackupRestored) {
    ASSERT_NO_FATAL_FAILURE(MakeGoodStore());
    ASSERT_TRUE(fs::exists(_path + ".bak"));
    ASSERT_NO_FATAL_FAILURE(GetParam().damage(_path));
    std::string damaged = ReadBytes(_path);

    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ExpectGoodStore(*store);

    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(IsUtcStampedName(moved[0], "prefs.db.corrupt-")) << moved[0];
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0])) == damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(cap->Contains("'" + _path + "' is damaged", LogLevel::Error));
    EXPECT_TRUE(cap->Contains(GetParam().reason, LogLevel::Error)) << LogText(*cap);
    EXPECT_TRUE(cap->Contains("moved it to '" + _folder.File(moved[0]) + "'", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("restored from backup '" + _path + ".bak'", LogLevel::Warning));

    store->SetInt("level", 43);
    store.reset();
    cap->Clear();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 43) << "the restored file is a working store";
    EXPECT_FALSE(cap->Contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(Preferences, PrefsDamage, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST_F(PrefsFile, ADamagedFileWithoutBackupIsKeptAndTheStoreStartsEmpty) {
    WriteBytes(_path, Garbage(5000));
    WriteBytes(_path + "-wal", Garbage(3000, 9));
    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("level"));
    store->SetInt("level", 1);  // the fresh file works

    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0])) == Garbage(5000));
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0] + "-wal")) == Garbage(3000, 9)) << "the -wal moves with its database";
    EXPECT_TRUE(cap->Contains("is damaged", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("start empty: no usable backup", LogLevel::Error));
}

TEST_F(PrefsFile, ADamagedBackupIsNotRestoredButMovedAsideToo) {
    WriteBytes(_path, Garbage(5000));
    WriteBytes(_path + ".bak", Garbage(5000, 3));
    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(FilesStartingWith("prefs.db.corrupt-").size(), 1u);
    std::vector<std::string> movedBackups = FilesStartingWith("prefs.db.bak.corrupt-");
    ASSERT_EQ(movedBackups.size(), 1u);
    EXPECT_TRUE(ReadBytes(_folder.File(movedBackups[0])) == Garbage(5000, 3));
    EXPECT_TRUE(cap->Contains("backup '" + _path + ".bak' is damaged too", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("start empty", LogLevel::Error));
    EXPECT_FALSE(cap->Contains("restored"));
}

TEST_F(PrefsFile, RepeatedDamageKeepsEveryDamagedCopy) {
    for (unsigned seed : {1u, 2u}) {
        WriteBytes(_path, Garbage(4096, seed));
        auto store = OpenStore();
        ASSERT_TRUE(store);
    }
    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0])) != ReadBytes(_folder.File(moved[1])));
}

TEST_F(PrefsFile, SaveRefreshesTheBackup) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("stars", 1);
    store->Save();
    store->SetInt("stars", 2);
    store->Save();
    // Read the backup as a store of its own while the live one stays open.
    std::string copy = _folder.File("copy.db");
    fs::copy_file(_path + ".bak", copy);
    auto fromBackup = SqlitePreferences::Open(copy);
    ASSERT_TRUE(fromBackup.pOk()) << fromBackup.ErrorMessage();
    EXPECT_EQ(fromBackup.Value()->GetInt("stars"), 2);
}

TEST_F(PrefsFile, UnreadableRowsReadAsDefaultAndStayInTheFile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('odd', 99, 'x'), ('huge', 1, 5000000000), ('ok', 1, 5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        ScopedLogCapture cap;
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("ok"), 5);
        EXPECT_EQ(store->GetInt("huge", -1), -1);
        EXPECT_FALSE(store->HasKey("odd"));
        EXPECT_TRUE(cap->Contains("'huge'", LogLevel::Warning));
        EXPECT_TRUE(cap->Contains("'odd'", LogLevel::Warning));
    }
    ASSERT_EQ(sqlite3_open(_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 3);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// Caps the size any file of this process may grow to, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_old);
        rlimit capped = _old;
        capped.rlim_cur = bytes;
        _applied = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool pApplied() const { return _applied; }
    void Lift() {
        if (!_applied) return;
        ::setrlimit(RLIMIT_FSIZE, &_old);
        ::signal(SIGXFSZ, _oldHandler);
        _applied = false;
    }

private:
    rlimit _old{};
    sighandler_t _oldHandler = SIG_DFL;
    bool _applied = false;
};

TEST_F(PrefsFile, AFailedWriteIsLoggedKeptInMemoryAndStoredAtSave) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("gems", 1);
    store->SetInt("doomed", 1);
    ScopedLogCapture cap;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.pApplied());
        EXPECT_NO_THROW(store->SetInt("gems", 500));
        EXPECT_NO_THROW(store->SetString("name", "it's me"));
        EXPECT_NO_THROW(store->DeleteKey("doomed"));
    }
    EXPECT_TRUE(cap->Contains("could not store 'gems' (int)", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("could not delete 'doomed'", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("disk I/O error", LogLevel::Error) || cap->Contains("disk is full", LogLevel::Error))
        << "SQLite's own message is in the line";
    EXPECT_EQ(store->GetInt("gems"), 500);
    EXPECT_EQ(store->GetString("name"), "it's me");
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_EQ(store->pUnsavedCount(), 3u);

    store->Save();
    EXPECT_EQ(store->pUnsavedCount(), 0u);
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("gems"), 500);
    EXPECT_EQ(store->GetString("name"), "it's me");
    EXPECT_FALSE(store->HasKey("doomed"));
}

TEST_F(PrefsFile, OpenCreatesMissingFoldersAndReportsPathsItCannotUse) {
    std::string nested = _folder.File("a/b/prefs.db");
    auto opened = SqlitePreferences::Open(nested);
    ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
    EXPECT_TRUE(fs::is_directory(_folder.File("a/b")));

    WriteBytes(_folder.File("plain"), "not a folder");
    fs::create_directory(_folder.File("dir.db"));
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "path is empty"},
        {_folder.File("plain/prefs.db"), "Cannot create preferences folder '" + _folder.File("plain") + "'"},
        {_folder.File("dir.db"), "Cannot open preferences file '" + _folder.File("dir.db") + "'"},
    };
    for (const Case& c : cases) {
        auto failed = SqlitePreferences::Open(c.path);
        EXPECT_FALSE(failed.pOk()) << c.path;
        EXPECT_NE(failed.ErrorMessage().find(c.message), std::string::npos) << failed.ErrorMessage();
    }
    EXPECT_TRUE(fs::is_directory(_folder.File("dir.db"))) << "a path that cannot be opened is left alone";
    EXPECT_TRUE(FilesStartingWith("dir.db.corrupt").empty());
}

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

TEST(Preferences, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ann", "/data/xdg/glimmer"},
        {"/data/xdg/", "/home/ann", "/data/xdg/glimmer"},
        {"", "/home/ann", "/home/ann/.local/share/glimmer"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/glimmer"},
        {nullptr, "/home/ann/", "/home/ann/.local/share/glimmer"},
    };
    for (const Case& c : cases) {
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(DefaultPreferencesDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace Tolva::Platform
