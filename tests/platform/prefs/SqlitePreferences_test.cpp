/*
 * Checks the SQLite preference store from two sides: through its own interface and through the
 * files it leaves on disk. Most file tests share one path: open a store on prefs.db in a temporary
 * folder, write, close it, change the folder from outside, then open again and check the values,
 * the log and which files were moved. A store has to be closed before its path is reopened,
 * because only then do the values read back come from the file and not from memory. A clean close
 * also writes the .bak copy that the recovery tests build on. Log captures are created just before
 * the step whose messages matter, or cleared there, so that earlier messages cannot satisfy or
 * spoil a check.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <future>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/prefs/PrefsTestSupport.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;
using Testing::FileSizeLimit;
using Testing::Garbage;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

using Value = std::variant<int, float, std::string>;

// The alternative held by value decides which setter and getter are used, so 0, 0.0f and "" are
// three different samples.
struct Sample {
    std::string key;
    Value value;
};

// get_if gives null for the alternatives not held, so exactly one of the three setters runs for a
// sample.
void SetSample(IPreferences& prefs, const Sample& s) {
    if (auto* i = std::get_if<int>(&s.value)) prefs.SetInt(s.key, *i);
    if (auto* f = std::get_if<float>(&s.value)) prefs.SetFloat(s.key, *f);
    if (auto* t = std::get_if<std::string>(&s.value)) prefs.SetString(s.key, *t);
}

// Reads the sample back with a default that differs from it, so a miss shows.
void ExpectSample(const IPreferences& prefs, const Sample& s, const char* when) {
    // The helper is shared by many samples, so the trace is what tells a failure before reopening
    // from one after it, and for which key.
    SCOPED_TRACE(std::string(when) + ", key '" + s.key + "'");
    EXPECT_TRUE(prefs.HasKey(s.key));
    if (auto* i = std::get_if<int>(&s.value)) {
        // 12345 serves as the default unless the sample itself is 12345, when 0 is used. A lost
        // key therefore cannot pass by returning a default equal to the expected value.
        EXPECT_EQ(prefs.GetInt(s.key, *i == 12345 ? 0 : 12345), *i);
    } else if (auto* f = std::get_if<float>(&s.value)) {
        // No float in Samples() equals 12345, so a fixed default is enough here.
        float got = prefs.GetFloat(s.key, 12345.0f);
        // NaN is unequal even to itself, so it is only checked for being NaN; its exact bits are
        // not compared.
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got)) << got;
        else  // bit for bit, so -0.0 and denormals are kept exactly
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
    } else {
        EXPECT_EQ(prefs.GetString(s.key, "<default>"), std::get<std::string>(s.value));
    }
}

// Built once and returned by reference, so the writing loop and both reading loops go over the
// same list. "string.nul" passes its length of 3 because the constructor from a plain literal
// would stop at the zero byte and store just "a".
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

// Gives each test a folder of its own, so files moved aside by one test are never counted by
// another. Stores are locals of the test body and are therefore closed before the folder member is
// destroyed.
class PrefsFile : public ::testing::Test {
protected:
    // Uses EXPECT and returns null on failure, since ASSERT only works in functions returning
    // void. Callers must follow up with ASSERT_TRUE before they use the pointer.
    std::unique_ptr<SqlitePreferences> OpenStore() {
        auto opened = SqlitePreferences::Open(_path);
        EXPECT_TRUE(opened.pOk()) << opened.ErrorMessage();
        if (!opened) return nullptr;
        // Calling Value() on an rvalue lets the owning pointer be moved out of the result; the
        // caller then owns the store and closes it by destroying it.
        return std::move(opened).Value();
    }

    // Databases in the folder whose names start with prefix (moved-aside copies), without their -wal/-shm.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder.pPath())) {
            std::string name = entry.path().filename().string();
            bool sideFile = name.ends_with("-wal") || name.ends_with("-shm");
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // does not search the rest of the name. Leaving out side files makes one moved
            // database count as one, even when its -wal moved along.
            if (name.rfind(prefix, 0) == 0 && !sideFile) names.push_back(name);
        }
        // Directory iteration has no defined order; sorting makes index 0 mean the same file on
        // every run.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder _folder;
    // Initialized from _folder, so it must stay declared after it.
    std::string _path = _folder.File("prefs.db");
};

// The samples are checked twice: first in the store that wrote them, then in a second one. The
// inner block destroys the first store, so the second can only know the values from the file.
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
        // Same key, other type: the later write must replace both the value and its type, not add
        // a second row or keep the int.
        store->SetString("level", "three");
        store->SetInt("coins", 10);
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        // Deleting a key that was never set is allowed and must not disturb the keys around it.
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
        // Written after DeleteAll in the same session, so the last reopen also shows that the two
        // reached the file in this order: the old keys are gone and this one is present.
        store->SetInt("after", 1);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("after"), 1);
}

// The three reads with different types and defaults also show that a default is only returned and
// not stored: if the first read had stored 7, the float read would have met an int and warned.
TEST(Preferences, AbsentKeysGiveTheDefaultQuietlyAndAStoredEmptyStringIsPresent) {
    ScopedLogCapture cap;
    auto store = SqlitePreferences::OpenInMemory();
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(store->GetInt("name", 7), 7);
    EXPECT_EQ(store->GetFloat("name", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("name", "nobody"), "nobody");
    store->SetString("name", "");
    EXPECT_TRUE(store->HasKey("name"));
    // The default differs from the stored value, so an empty string treated as absent would show
    // up as "nobody".
    EXPECT_EQ(store->GetString("name", "nobody"), "");
    store->DeleteKey("name");
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("name"));
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(cap->Lines().empty()) << cap->Lines().front().text;
}

TEST(Preferences, AWrongTypeReadGivesTheDefaultAndOneWarningNamingKeyAndTypes) {
    struct Case {
        Value stored;
        std::string readAs;
        std::string storedType;
    };
    // These are the six ways to read one of the three types as another. No conversion is expected
    // even where one would be possible: the int 5 does not read as 5.0f, and the string "7" does
    // not read as 7.0f.
    const std::vector<Case> cases = {
        {5, "float", "int"},    {5, "string", "int"},     {1.5f, "int", "float"},
        {1.5f, "string", "float"}, {std::string("x"), "int", "string"}, {std::string("7"), "float", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedType + " read as " + c.readAs);
        // A new capture and a new store for each case, so the count of one below cannot include a
        // warning from the case before.
        ScopedLogCapture cap;
        auto store = SqlitePreferences::OpenInMemory();
        SetSample(*store, {"best", c.stored});
        // Two reads of the same kind: both must give the default, but only the first may log.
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
    // The new value is again an int, so the second read is wrong in the same way as the first. It
    // is the write that makes the warning due again, not a change of type, which gives the count
    // of 2.
    store->SetInt("hint", 2);
    EXPECT_EQ(store->GetString("hint", "d"), "d");
    EXPECT_EQ(cap->Count("'hint' holds a value of type int"), 2u);
}

// Keys with quotes, wildcards, a line break, no characters at all or a zero byte must each name
// one row of their own. Every key gets its index plus 100, so two keys that fall together show as
// a wrong number.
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
        // The last two keys differ only after their zero byte and get 108 and 109. If keys were
        // cut at that byte, both would be "a" and the first would read back as 109.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
        // Pasted between quotes into a WHERE clause, this key would make the condition true for
        // every row. The other nine keys must still be there after the delete.
        store->DeleteKey("x' OR '1'='1");
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "x' OR '1'='1") {
            EXPECT_FALSE(store->HasKey(keys[i]));
            continue;
        }
        // The default of -1 lies outside the stored range of 100 to 109, so a missing key is told
        // apart from a mixed-up one.
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
}

// Joins the captured lines, each with its level, into one text for failure messages.
std::string LogText(const CaptureLogSink& cap) {
    std::string text;
    for (const LogLine& line : cap.Lines()) text += std::string(ToText(line.level)) + ": " + line.text + "\n";
    return text;
}

// prefix followed by a UTC stamp "yyyyMMddTHHmmss" and nothing else.
bool IsUtcStampedName(const std::string& name, const std::string& prefix) {
    // The stamp is 8 digits, a 'T' and 6 digits, 15 characters in all, as in "20240131T235959".
    // Checking the full length first keeps the indexing below in range and rules out a suffix.
    if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + 15) return false;
    for (size_t i = 0; i < 15; ++i) {
        char c = name[prefix.size() + i];
        // Position 8 has to be the 'T', the others digits. The cast is needed because isdigit is
        // undefined for negative char values.
        if (i == 8 ? c != 'T' : !std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The rows of a database file read with plain SQL, key (with its storage class) to value as text.
std::map<std::string, std::string> RawRows(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // The read-only flag also keeps SQLite from creating the file when it is missing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT typeof(key), key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW) {
                auto text = [select](int column) {
                    // SQLite owns this text and may release it at the next step, so it is copied
                    // into a string at once. A NULL column gives a null pointer, turned into ""
                    // here.
                    const unsigned char* t = sqlite3_column_text(select, column);
                    return std::string(t ? reinterpret_cast<const char*>(t) : "");
                };
                // A text key stands as it is; others get their storage class in front. A blob key
                // with the bytes of "level" becomes "blob:level" and so cannot pass for the text
                // key "level".
                std::string key = text(0) == "text" ? text(1) : text(0) + ":" + text(1);
                rows[key] = text(2);
            }
        // The statement has to be finalized before the close, because sqlite3_close refuses while
        // one is open. Both calls accept null, so the failure paths need no branches of their own.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

// Takes the parameter through WithParamInterface because PrefsFile already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class PrefsDamage : public PrefsFile, public ::testing::WithParamInterface<Testing::FileDamage> {
protected:
    // A store with enough rows to span several pages, closed cleanly (which also backs it up).
    // "stars" is its greatest key.
    void MakeGoodStore() {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 42);
        // Row i is filled with letter i % 26, so row0 holds 'a's and row27 'b's. Neighbouring rows
        // differ, and a row restored with another one's value is noticed.
        for (int i = 0; i < 300; ++i) store->SetString("row" + std::to_string(i), std::string(100, 'a' + i % 26));
        store->SetInt("stars", 3);
    }
    void ExpectGoodStore(const IPreferences& store) {
        EXPECT_EQ(store.GetInt("level"), 42);
        // Counts the bad rows so that a broken restore gives one failure with a number, not up to
        // 300 of them.
        int wrongRows = 0;
        for (int i = 0; i < 300; ++i)
            if (store.GetString("row" + std::to_string(i)) != std::string(100, 'a' + i % 26)) ++wrongRows;
        EXPECT_EQ(wrongRows, 0);
        EXPECT_EQ(store.GetInt("stars"), 3);
    }
};

// Damages a good store, then checks what recovery must do: bring back all values, keep the damaged
// bytes under a new name, log what happened and leave the backup usable. The second half shows
// that the restored file takes writes like any other.
TEST_P(PrefsDamage, TheFileIsMovedAsideAndTheBackupRestored) {
    ASSERT_NO_FATAL_FAILURE(MakeGoodStore());
    ASSERT_TRUE(fs::exists(_path + ".bak"));
    std::map<std::string, std::string> goodRows = RawRows(_path + ".bak");
    // 300 rows plus "level" and "stars".
    ASSERT_EQ(goodRows.size(), 302u);
    ASSERT_NO_FATAL_FAILURE(GetParam().damage(_path));
    // Read after the damage and before the open, because opening moves the file away; the moved
    // copy is compared with these bytes.
    std::string damaged = ReadBytes(_path);

    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ExpectGoodStore(*store);

    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    EXPECT_EQ(moved.size(), 1u) << LogText(*cap);
    // A guard and not an ASSERT, so that the log and backup checks below still run when the count
    // is wrong.
    if (moved.size() == 1) {
        EXPECT_TRUE(IsUtcStampedName(moved[0], "prefs.db.corrupt-")) << moved[0];
        EXPECT_TRUE(ReadBytes(_folder.File(moved[0])) == damaged) << "the damaged file is kept as it was";
        EXPECT_TRUE(cap->Contains("moved it to '" + _folder.File(moved[0]) + "'", LogLevel::Error));
    }
    EXPECT_TRUE(cap->Contains("'" + _path + "' is damaged", LogLevel::Error));
    EXPECT_TRUE(cap->Contains(GetParam().reason, LogLevel::Error)) << LogText(*cap);
    EXPECT_TRUE(cap->Contains("restored from backup '" + _path + ".bak'", LogLevel::Warning));
    // Compared row by row and not byte by byte: the contents must survive the restore, whatever
    // the file's exact layout.
    EXPECT_TRUE(RawRows(_path + ".bak") == goodRows) << "the backup still holds the good rows";

    // Writes to the restored file stick, the greatest key's too.
    store->SetInt("level", 43);
    store->SetInt("stars", 777);
    store->DeleteKey("row0");
    // Closes the store, so that the next open has to read the file again.
    store.reset();
    // Drops the messages of the first recovery; otherwise the last check would find "damaged" in
    // them.
    cap->Clear();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 43) << "the restored file is a working store";
    EXPECT_EQ(store->GetInt("stars"), 777);
    EXPECT_FALSE(store->HasKey("row0"));
    EXPECT_FALSE(cap->Contains("damaged")) << LogText(*cap);
}

// "stars" has to stay the key that MakeGoodStore describes as its greatest: it sorts after "level"
// and after every "row..." key. Renaming it there means renaming it here.
INSTANTIATE_TEST_SUITE_P(Preferences, PrefsDamage, ::testing::ValuesIn(Testing::FileDamages("stars")),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // everything else is dropped. Two damages whose names differ only in
                             // spaces or punctuation would end up with the same name, which gtest
                             // does not accept.
                             std::string name;
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST_F(PrefsFile, ADamagedFileWithoutBackupIsKeptAndTheStoreStartsEmpty) {
    WriteBytes(_path, Garbage(5000));
    // Another size and seed than the database, so the checks below can tell whether the two files
    // were swapped or mixed.
    WriteBytes(_path + "-wal", Garbage(3000, 9));
    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("level"));
    store->SetInt("level", 1);  // the fresh file works

    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    // ASSERT here, since the lines below index moved[0]. The moved -wal is not in this list, as
    // FilesStartingWith leaves side files out.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0])) == Garbage(5000));
    EXPECT_TRUE(ReadBytes(_folder.File(moved[0] + "-wal")) == Garbage(3000, 9)) << "the -wal moves with its database";
    EXPECT_TRUE(cap->Contains("is damaged", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("start empty: no usable backup", LogLevel::Error));
}

TEST_F(PrefsFile, ADamagedBackupIsNotRestoredButMovedAsideToo) {
    WriteBytes(_path, Garbage(5000));
    // Seeded differently from the main file, so the moved copy can be recognized as the backup.
    WriteBytes(_path + ".bak", Garbage(5000, 3));
    ScopedLogCapture cap;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(FilesStartingWith("prefs.db.corrupt-").size(), 1u);
    // "prefs.db.corrupt-" does not match "prefs.db.bak.corrupt-", so the two lists count the
    // database and its backup separately.
    std::vector<std::string> movedBackups = FilesStartingWith("prefs.db.bak.corrupt-");
    ASSERT_EQ(movedBackups.size(), 1u);
    EXPECT_TRUE(ReadBytes(_folder.File(movedBackups[0])) == Garbage(5000, 3));
    EXPECT_TRUE(cap->Contains("backup '" + _path + ".bak' is damaged too", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("start empty", LogLevel::Error));
    EXPECT_FALSE(cap->Contains("restored"));
}

TEST_F(PrefsFile, AMissingFileComesBackFromItsBackupAndWithoutBothTheStoreStartsEmptySayingSo) {
    struct Case {
        std::string name;
        std::vector<std::string> removed;
        // Used twice below: as the value expected from GetInt, whose result for an absent key is 0
        // here, and, compared with 0, as the expected answer of HasKey.
        int level;  // 0: absent
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"the file gone", {"prefs.db"}, 42,
         {"'" + _path + "' is missing; its backup holds 1 keys", "restored from backup '" + _path + ".bak'"}},
        {"the file and its backup gone", {"prefs.db", "prefs.db.bak"}, 0,
         {"start empty: there is neither '" + _path + "' nor its backup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto store = OpenStore();
            ASSERT_TRUE(store);
            // Save is not called: the backup that the first case needs comes from closing the
            // store at the end of this block. With this as its only key, the log line must say
            // "holds 1 keys".
            store->SetInt("level", 42);
        }
        for (const std::string& name : c.removed) Testing::RemoveWithSideFiles(_folder.File(name));
        ScopedLogCapture cap;
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("level"), c.level);
        EXPECT_EQ(store->HasKey("level"), c.level != 0);
        for (const std::string& line : c.lines) EXPECT_TRUE(cap->Contains(line)) << LogText(*cap);
        EXPECT_FALSE(cap->Contains("damaged")) << LogText(*cap);
        // Empties the store so that the next case does not start with the restored value.
        store->DeleteAll();
    }
}

// Walks the backup through 3, 2, 0 and 1 keys. Shrinking is logged as Info, shrinking to nothing
// as a Warning, and growing not at all.
TEST_F(PrefsFile, ABackupIsNeverReplacedByASmallerCopyWithoutALogLineSayingSo) {
    std::string bak = _path + ".bak";
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
    store->Save();
    ASSERT_EQ(RawRows(bak).size(), 3u);

    ScopedLogCapture cap;
    store->DeleteKey("a");
    store->Save();
    EXPECT_TRUE(cap->Contains("backup '" + bak + "' held 3 keys and is replaced by a copy with 2", LogLevel::Info))
        << LogText(*cap);
    EXPECT_EQ(RawRows(bak).size(), 2u);

    cap->Clear();
    store->DeleteAll();
    store->Save();
    // An emptied backup has its own wording and a higher level, because after it there is nothing
    // left to restore.
    EXPECT_TRUE(cap->Contains("backup '" + bak + "' held 2 keys and is replaced by an empty copy", LogLevel::Warning))
        << LogText(*cap);
    EXPECT_TRUE(RawRows(bak).empty());

    cap->Clear();
    store->SetInt("d", 1);
    store->Save();
    EXPECT_FALSE(cap->Contains("replaced")) << "a backup that grows is replaced quietly";
}

// The stamp in the moved name counts whole seconds and the two opens follow each other directly,
// so both moves can fall in the same second. The second must still not overwrite the first.
TEST_F(PrefsFile, RepeatedDamageKeepsEveryDamagedCopy) {
    for (unsigned seed : {1u, 2u}) {
        WriteBytes(_path, Garbage(4096, seed));
        auto store = OpenStore();
        ASSERT_TRUE(store);
    }
    std::vector<std::string> moved = FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    // The seeds give different bytes, so this fails if one damaged file was kept twice and the
    // other lost.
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
    // Only the .bak is copied, without any side file, so it has to be complete by itself. Opening
    // the copy also keeps the second store away from the live one's backup.
    fs::copy_file(_path + ".bak", copy);
    auto fromBackup = SqlitePreferences::Open(copy);
    ASSERT_TRUE(fromBackup.pOk()) << fromBackup.ErrorMessage();
    // 2 and not 1 shows that the second Save replaced the backup written by the first.
    EXPECT_EQ(fromBackup.Value()->GetInt("stars"), 2);
}

// Builds the table by hand to hold rows the store itself would not write, and checks that they are
// skipped with a warning but neither dropped nor rewritten.
TEST_F(PrefsFile, UnreadableRowsReadAsDefaultAndStayInTheFile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &db), SQLITE_OK);
    // Type 1 is read as an int, as 'ok' shows. 'huge' has that type too, but 5000000000 is beyond
    // the int maximum of 2147483647 and must not be cut down to fit.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('odd', 99, 'x'), ('huge', 1, 5000000000), ('ok', 1, 5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed first, so the store opens a file that no other connection holds.
    sqlite3_close(db);
    {
        // Created before the open, so warnings given while the rows are loaded are caught as well.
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
    // All three rows are still there after the store was opened and closed, the two unreadable
    // ones included.
    EXPECT_EQ(sqlite3_column_int(count, 0), 3);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// Covers a disk that fills up while the store is open: an overwrite, a new key and a delete are
// all refused by the file, kept in memory, counted as unsaved and written by the next Save.
TEST_F(PrefsFile, AFailedWriteIsLoggedKeptInMemoryAndStoredAtSave) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("gems", 1);
    store->SetInt("doomed", 1);
    ScopedLogCapture cap;
    {
        // In force only inside this block. The store was opened and given its two keys before, so
        // only the three changes below meet the limit.
        FileSizeLimit full(0);
        ASSERT_TRUE(full.pApplied());
        EXPECT_NO_THROW(store->SetInt("gems", 500));
        EXPECT_NO_THROW(store->SetString("name", "it's me"));
        EXPECT_NO_THROW(store->DeleteKey("doomed"));
    }
    EXPECT_TRUE(cap->Contains("could not store 'gems' (int)", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("could not delete 'doomed'", LogLevel::Error));
    // Which of the two messages SQLite gives depends on the step at which the write fails, so
    // either is accepted.
    EXPECT_TRUE(cap->Contains("disk I/O error", LogLevel::Error) || cap->Contains("disk is full", LogLevel::Error))
        << "SQLite's own message is in the line";
    EXPECT_EQ(store->GetInt("gems"), 500);
    EXPECT_EQ(store->GetString("name"), "it's me");
    // The file still has this row at this point; the pending delete must hide it from readers all
    // the same.
    EXPECT_FALSE(store->HasKey("doomed"));
    // "gems", "name" and "doomed": a delete that did not reach the file counts as unsaved just
    // like a write.
    EXPECT_EQ(store->pUnsavedCount(), 3u);

    store->Save();
    EXPECT_EQ(store->pUnsavedCount(), 0u);
    // The store answers from memory, so only closing and reopening proves that Save reached the
    // file.
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("gems"), 500);
    EXPECT_EQ(store->GetString("name"), "it's me");
    EXPECT_FALSE(store->HasKey("doomed"));
}

// What the disk is like when the game starts: a folder, its files or both
// read-only, or a full disk. Each takes its effect in the constructor and ends at Lift().
class StartUpDisk {
public:
    enum Kind { ReadOnlyFolder, ReadOnlyFolderAndFiles, ReadOnlyFiles, FullDisk };
    // Sets exactly one of the two pointers, depending on the kind. pApplied() relies on this: when
    // _full is null it uses _unwritable without checking it.
    StartUpDisk(Kind kind, const std::string& folder) {
        if (kind == FullDisk)
            _full = std::make_unique<FileSizeLimit>(0);
        else
            _unwritable = std::make_unique<Testing::Unwritable>(
                folder, kind == ReadOnlyFolder  ? Testing::Unwritable::Folder
                        : kind == ReadOnlyFiles ? Testing::Unwritable::Files
                                                : Testing::Unwritable::FolderAndFiles);
    }
    bool pApplied() const { return _full ? _full->pApplied() : _unwritable->pApplied(); }
    void Lift() {
        if (_full) _full->Lift();
        if (_unwritable) _unwritable->Lift();
    }

private:
    // Heap-held: g++ 12 wrongly calls an optional's payload maybe-uninitialized here.
    std::unique_ptr<FileSizeLimit> _full;
    std::unique_ptr<Testing::Unwritable> _unwritable;
};

// Runs four kinds of disk against three states of the files, 12 cases in all. Each opens the store
// on the unwritable disk, makes changes, has a Save refused, lifts the restriction, saves again
// and compares a fresh open with what was shown before.
TEST_F(PrefsFile, AnUnwritableDiskAtStartUpShowsTheProgressKeepsChangesAndWritesThemOnceItCan) {
    enum class State { ClosedCleanly, Killed, ZeroLengthWithBackup };
    struct Case {
        std::string name;
        StartUpDisk::Kind disk;
        State state;
    };
    std::vector<Case> cases;
    for (auto [diskName, disk] : std::vector<std::pair<std::string, StartUpDisk::Kind>>{
             {"read-only folder", StartUpDisk::ReadOnlyFolder},
             {"read-only folder and files", StartUpDisk::ReadOnlyFolderAndFiles},
             {"read-only files", StartUpDisk::ReadOnlyFiles},
             {"full disk", StartUpDisk::FullDisk}})
        for (auto [stateName, state] : std::vector<std::pair<std::string, State>>{
                 {"closed cleanly", State::ClosedCleanly},
                 {"killed", State::Killed},
                 {"zero-length file with a backup", State::ZeroLengthWithBackup}})
            cases.push_back({diskName + ", " + stateName, disk, state});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so neither permissions nor moved files carry over to the next
        // one.
        TempFolder folder;
        std::string path = folder.File("prefs.db");
        {
            // The files are prepared here and then copied. That way they can be taken while the
            // writer is still open, and closing the writer later does not touch the copies.
            TempFolder elsewhere;
            auto writer = SqlitePreferences::Open(elsewhere.File("prefs.db"));
            ASSERT_TRUE(writer.pOk()) << writer.ErrorMessage();
            SqlitePreferences& store = *writer.Value();
            store.SetInt("level", 42);
            for (int i = 0; i < 50; ++i) store.SetString("row" + std::to_string(i), std::string(100, 'r'));
            // Puts level 42 into the backup. In the killed state 50 is written afterwards, so
            // reading 42 there would mean that the backup was used in place of the newer live
            // files.
            store.Save();
            // A kill leaves the files as they are while the store is open: the last writes in the -wal.
            if (c.state == State::Killed)
                store.SetInt("level", 50);
            else
                writer = Error{"closed"};
            // In the two states that are not killed, assigning an Error to writer has destroyed
            // the store by now, so the reference `store` is no longer valid from here on.
            for (const auto& entry : fs::directory_iterator(elsewhere.pPath()))
                fs::copy_file(entry.path(), folder.File(entry.path().filename().string()));
        }
        // Empties the database but leaves its backup, the only place where 42 can still come from.
        // Has to happen before the disk is made unwritable.
        if (c.state == State::ZeroLengthWithBackup) WriteBytes(path, "");
        int level = c.state == State::Killed ? 50 : 42;

        ScopedLogCapture cap;
        StartUpDisk disk(c.disk, folder.pPath());
        // Skipping ends the whole test, not just this case, so the cases after it do not run
        // either.
        if (!disk.pApplied()) GTEST_SKIP() << "no way to take the write permission away on this machine";
        auto opened = SqlitePreferences::Open(path);
        ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage() << "\n" << LogText(*cap);
        SqlitePreferences& store = *opened.Value();
        EXPECT_EQ(store.GetInt("level"), level) << LogText(*cap);
        EXPECT_EQ(store.GetString("row7"), std::string(100, 'r'));
        if (c.state == State::ClosedCleanly && c.disk != StartUpDisk::ReadOnlyFiles) {
            EXPECT_TRUE(cap->Contains("cannot be written", LogLevel::Error)) << LogText(*cap);
            EXPECT_TRUE(cap->Contains("shown read-only", LogLevel::Error)) << LogText(*cap);
        }

        // One change of each sort, an overwrite, a new key and a delete, since each has to be
        // remembered until the disk takes writes.
        store.SetInt("level", level + 1);
        store.SetString("name", "ann");
        store.DeleteKey("row1");
        store.Save();  // refused again: nothing is lost
        EXPECT_EQ(store.GetInt("level"), level + 1);
        EXPECT_EQ(store.GetString("name"), "ann");
        EXPECT_FALSE(store.HasKey("row1"));
        // The neighbour of the deleted key is still there, so the delete hid one row and not the
        // rest of the loaded values.
        EXPECT_TRUE(store.HasKey("row2"));

        // Order matters: the restriction goes first, then this Save is the first write that can
        // succeed, and only then may the unsaved count be 0.
        disk.Lift();
        cap->Clear();
        store.Save();
        EXPECT_EQ(store.pUnsavedCount(), 0u) << LogText(*cap);
        EXPECT_EQ(store.GetInt("level"), level + 1);
        // Closes the store by replacing the result that owns it; `store` must not be used after
        // this.
        opened = Error{"closed"};

        auto reopened = SqlitePreferences::Open(path);
        ASSERT_TRUE(reopened.pOk()) << reopened.ErrorMessage();
        const SqlitePreferences& again = *reopened.Value();
        EXPECT_EQ(again.GetInt("level"), level + 1) << LogText(*cap);
        EXPECT_EQ(again.GetString("name"), "ann");
        EXPECT_FALSE(again.HasKey("row1"));
        EXPECT_EQ(again.GetString("row2"), std::string(100, 'r'));
        // Expects 43, or 51 in the killed state. A missing row would read as "" and fail as well.
        EXPECT_EQ(RawRows(path + ".bak")["level"], std::to_string(level + 1)) << "the backup caught up";
    }
}

// While the folder is read-only, DeleteAll can only empty the memory; a, b and c stay in the file.
// The later Save has to remove them there although the store no longer lists them, and must still
// keep "fresh", which was set after the DeleteAll.
TEST_F(PrefsFile, ADeleteAllKeptWhileTheFolderWasReadOnlyStillDeletesEveryOldKey) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
    }
    // Applied after the first store has closed, so its file and backup are complete.
    Testing::Unwritable readOnly(_folder.pPath(), Testing::Unwritable::Folder);
    if (!readOnly.pApplied()) GTEST_SKIP() << "no way to take the write permission away on this machine";
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("a"), 1);
    store->DeleteAll();
    store->SetInt("fresh", 2);
    readOnly.Lift();
    store->Save();
    EXPECT_EQ(store->pUnsavedCount(), 0u);
    store.reset();

    store = OpenStore();
    ASSERT_TRUE(store);
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt("fresh"), 2);
}

TEST_F(PrefsFile, OpenCreatesMissingFoldersAndReportsPathsItCannotUse) {
    std::string nested = _folder.File("a/b/prefs.db");
    auto opened = SqlitePreferences::Open(nested);
    ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
    EXPECT_TRUE(fs::is_directory(_folder.File("a/b")));

    WriteBytes(_folder.File("plain"), "not a folder");
    // A folder with a database's name: it exists, but cannot be opened as a file.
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
        // Looks for a part of the message, since the system's own reason may follow it.
        EXPECT_NE(failed.ErrorMessage().find(c.message), std::string::npos) << failed.ErrorMessage();
    }
    EXPECT_TRUE(fs::is_directory(_folder.File("dir.db"))) << "a path that cannot be opened is left alone";
    EXPECT_TRUE(FilesStartingWith("dir.db.corrupt").empty());
}

// A Unix socket file at path, as a crashed server leaves one behind; false where none can be made.
bool MakeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. A path of exactly its size is refused too, because the
    // closing zero must fit; that zero comes from the initialization with {}.
    if (path.size() >= sizeof address.sun_path) return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    // bind is what creates the file. Closing the descriptor does not remove it, so the path is
    // left with a socket that nobody serves.
    bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Runs work on a thread of its own. Work that waits on a named pipe is a failure; it is then let go
// by opening every named pipe in the folder for writing, so the test ends either way.
void WithoutWaiting(const std::string& what, const std::string& folder, const std::function<void()>& work) {
    // launch::async forces a real thread; with the default policy the work might only start inside
    // get(), and the timed wait would never see it finish.
    auto running = std::async(std::launch::async, work);
    // get() also passes on an exception thrown by the work.
    if (running.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return running.get();
    ADD_FAILURE() << what << " waits on a named pipe";
    // Repeated until the work ends, because once freed from one pipe it may go on to wait at the
    // next.
    while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // symlink_status does not follow links, so only the pipes themselves are opened. A
            // pipe behind a link is still found, as the search is recursive and the tests keep it
            // in the same folder.
            if (!fs::is_fifo(entry.symlink_status())) continue;
            // With O_NONBLOCK, opening a pipe that nobody reads fails at once and does not block
            // this thread as well. When a reader is waiting, the open succeeds and releases it,
            // and the close then gives it an end of file.
            int fd = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    // The work refers to locals of the calling test, so it must have ended before this returns.
    running.get();
}

// What there is at the store's path, or at one of its side files or its backup, when that is not a
// plain file: the store must not wait on it, read it as a database, move it or delete it.
TEST_F(PrefsFile, AStoreFileThatIsNotARegularFileIsRefusedAtOnceAndLeftAlone) {
    const std::string store = _path;
    const std::string other = _folder.File("elsewhere");
    fs::create_directory(other);
    // An ASSERT in a lambda leaves only the lambda. The loop below therefore asks
    // HasFatalFailure() after calling make.
    auto fifo = [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; };
    struct Case {
        std::string name;
        std::string at;  // what is made there
        std::function<void(const std::string&)> make;
        fs::file_type madeType;  // seen through symlinks
        // When not empty, it is compared as the complete end of the error text, not as a part of
        // it.
        std::string message;    // the refusal, "" when the store opens
        std::string logged = "";
    };
    const std::vector<Case> cases = {
        {"named pipe", store, fifo, fs::file_type::fifo, "it is a named pipe"},
        {"folder", store, [](const std::string& at) { fs::create_directory(at); }, fs::file_type::directory,
         "it is a folder"},
        {"socket", store, [](const std::string& at) { ASSERT_TRUE(MakeSocketFile(at)) << at; },
         fs::file_type::socket, "it is a socket"},
        {"symlink to a device", store, [](const std::string& at) { fs::create_symlink("/dev/null", at); },
         fs::file_type::character, "it is a device"},
        {"symlink to a named pipe", store,
         [&](const std::string& at) {
             fifo(other + "/pipe");
             fs::create_symlink(other + "/pipe", at);
         },
         fs::file_type::fifo, "it is a named pipe"},
        {"named pipe as the -wal", store + "-wal", fifo, fs::file_type::fifo,
         "its side file '" + store + "-wal' is a named pipe"},
        {"named pipe as the -journal", store + "-journal", fifo, fs::file_type::fifo,
         "its side file '" + store + "-journal' is a named pipe"},
        // A backup that cannot be read does not stop the store; it is kept, never replaced.
        {"named pipe as the backup", store + ".bak", fifo, fs::file_type::fifo, "",
         "Preferences backup '" + store + ".bak' cannot be read (it is a named pipe); it is kept rather than replaced"},
        {"symlink to a regular store", store,
         [&](const std::string& at) {
             {
                 // Closed at the end of its block, before the link is made, so real.db is a
                 // finished store when it is opened through the link.
                 auto real = SqlitePreferences::Open(other + "/real.db");
                 ASSERT_TRUE(real.pOk()) << real.ErrorMessage();
                 (*real)->SetInt("stars", 9);
             }
             fs::create_symlink(other + "/real.db", at);
         },
         fs::file_type::regular, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(_folder.pPath())) fs::remove_all(entry.path());
        fs::create_directory(other);
        // For a side file or the backup there must first be a working store next to it, so that a
        // refusal can only come from the odd file. It closes at the end of this block.
        if (c.at != store) {
            auto made = SqlitePreferences::Open(store);
            ASSERT_TRUE(made.pOk()) << made.ErrorMessage();
            (*made)->SetInt("stars", 9);
        }
        // The clean close above leaves a real .bak, and mkfifo fails on a path that exists. Where
        // there is nothing, remove does nothing.
        fs::remove(c.at);
        c.make(c.at);
        if (HasFatalFailure()) return;
        ScopedLogCapture cap;
        // The store lives inside the lambda, so its closing, which also deals with the backup,
        // falls under the time limit too.
        WithoutWaiting("opening, using and closing the store", _folder.pPath(), [&] {
            SCOPED_TRACE(c.name);  // the trace above belongs to the test's own thread
            auto opened = SqlitePreferences::Open(store);
            if (!c.message.empty()) {
                EXPECT_FALSE(opened.pOk());
                EXPECT_EQ(opened.ErrorMessage(), "Cannot open preferences file '" + store + "': " + c.message);
                return;
            }
            ASSERT_TRUE(opened.pOk()) << opened.ErrorMessage();
            // Reached by the cases that open: the pipe as the backup and the link to a regular
            // store. Both stores were given 9 stars beforehand.
            EXPECT_EQ((*opened)->GetInt("stars"), 9);
            (*opened)->SetInt("moons", 2);
            (*opened)->Save();
        });
        if (!c.logged.empty()) {
            EXPECT_TRUE(cap->Contains(c.logged, LogLevel::Error)) << c.logged;
        }
        // status follows links, as madeType expects: a link to /dev/null must still lead to a
        // character device, and a link replaced by a plain file would show as regular.
        EXPECT_EQ(fs::status(c.at).type(), c.madeType) << "left as it was";
        EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty()) << "nothing is moved aside";
    }
}

// Sets or unsets an environment variable for the length of a scope and puts the earlier state back
// at its end.
class EnvironmentVariable {
public:
    // A null value unsets the variable, while "" sets it to an empty string; the directory test
    // needs both.
    EnvironmentVariable(const char* name, const char* value) : _name(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        // An empty optional means the variable did not exist before, which is not the same as
        // having been empty, so it is removed again.
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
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
    // XDG_DATA_HOME counts only when it is an absolute path; empty, relative and unset all fall
    // back to .local/share under HOME. A slash at the end of either variable must not be doubled
    // in the result.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ann", "/data/xdg/glimmer"},
        {"/data/xdg/", "/home/ann", "/data/xdg/glimmer"},
        {"", "/home/ann", "/home/ann/.local/share/glimmer"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/glimmer"},
        {nullptr, "/home/ann/", "/home/ann/.local/share/glimmer"},
    };
    for (const Case& c : cases) {
        // Both variables go back to their earlier values at the end of each round, so no case sees
        // the settings of the one before.
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(DefaultPreferencesDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace Tolva::Platform
