// Batch(): every change made inside is one committed write. Checked by reading the file from a
// second connection while the batch is open, by children killed with SIGKILL inside and just
// after a batch, by a lock that refuses the batch's transaction, and by a batch that throws.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Platform {
namespace {

using Testing::TempFolder;

// The int rows the file holds, read by a connection of its own (what a restarted game would load).
std::map<std::string, int> RowsOnDisk(const std::string& path) {
    std::map<std::string, int> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return rows;
}

std::unique_ptr<SqlitePreferences> OpenStore(const std::string& path) {
    auto opened = SqlitePreferences::Open(path);
    EXPECT_TRUE(opened.pOk()) << opened.ErrorMessage();
    return opened.pOk() ? std::move(opened.Value()) : nullptr;
}

TEST(PreferencesBatch, NothingOfABatchReachesTheFileBeforeItEndsAndAllOfItDoes) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    store->SetInt("prefs_coins", 5);
    std::map<std::string, int> seenInside;
    store->Batch([&] {
        store->SetInt("prefs_coins", 20);
        store->SetInt("stock_bomb", 2);
        // A batch begun inside joins this one; Save waits for the batch.
        store->Batch([&] { store->SetInt("stock_rainbow", 1); });
        store->Save();
        EXPECT_EQ(store->GetInt("prefs_coins"), 20) << "reads inside see the new values";
        seenInside = RowsOnDisk(path);
    });
    EXPECT_EQ(seenInside, (std::map<std::string, int>{{"prefs_coins", 5}}));
    EXPECT_EQ(RowsOnDisk(path), (std::map<std::string, int>{{"prefs_coins", 20}, {"stock_bomb", 2}, {"stock_rainbow", 1}}));
    EXPECT_EQ(store->pUnsavedCount(), 0u);
}

// A child writes 5 coins, then inside one batch 20 coins and two stocks; it is killed with
// SIGKILL inside the batch (after its writes) or just after it.
std::map<std::string, int> AfterAChildKilled(const std::string& path, bool killInsideTheBatch) {
    pid_t child = ::fork();
    if (child == 0) {
        auto opened = SqlitePreferences::Open(path);
        if (!opened.pOk()) ::_exit(3);
        SqlitePreferences& store = *opened.Value();
        store.SetInt("prefs_coins", 5);
        store.Batch([&] {
            store.SetInt("prefs_coins", 20);
            store.SetInt("stock_bomb", 2);
            store.SetInt("stock_rainbow", 1);
            if (killInsideTheBatch) ::raise(SIGKILL);
        });
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto store = OpenStore(path);
    std::map<std::string, int> rows;
    for (const char* key : {"prefs_coins", "stock_bomb", "stock_rainbow"})
        if (store && store->HasKey(key)) rows[key] = store->GetInt(key);
    return rows;
}

TEST(PreferencesBatch, AKillInsideABatchLeavesNoneOfItAndAKillAfterItLeavesAllOfIt) {
    TempFolder inside, after;
    EXPECT_EQ(AfterAChildKilled(inside.File("prefs.db"), true), (std::map<std::string, int>{{"prefs_coins", 5}}));
    EXPECT_EQ(AfterAChildKilled(after.File("prefs.db"), false),
              (std::map<std::string, int>{{"prefs_coins", 20}, {"stock_bomb", 2}, {"stock_rainbow", 1}}));
}

TEST(PreferencesBatch, ABatchThatCannotBeginIsKeptWholeAndStoredTogetherAtSave) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    store->SetInt("prefs_coins", 5);
    // Another connection holds the write lock for the whole batch.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->Batch([&] {
        store->SetInt("prefs_coins", 20);
        store->SetInt("stock_bomb", 2);
    });
    EXPECT_EQ(store->GetInt("prefs_coins"), 20) << "the game reads the reward at once";
    EXPECT_EQ(store->pUnsavedCount(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_EQ(RowsOnDisk(path), (std::map<std::string, int>{{"prefs_coins", 5}})) << "no half of it went alone";
    store->Save();
    EXPECT_EQ(store->pUnsavedCount(), 0u);
    EXPECT_EQ(RowsOnDisk(path), (std::map<std::string, int>{{"prefs_coins", 20}, {"stock_bomb", 2}}));
}

TEST(PreferencesBatch, ABatchThatThrowsStoresWhatItWroteAndPassesTheErrorOn) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    EXPECT_THROW(store->Batch([&] {
        store->SetInt("prefs_coins", 20);
        throw std::runtime_error("half way");
    }),
                 std::runtime_error);
    EXPECT_EQ(RowsOnDisk(path), (std::map<std::string, int>{{"prefs_coins", 20}})) << "the file matches the game";
    // The store is usable afterwards: the next write is its own again.
    store->SetInt("stock_bomb", 1);
    EXPECT_EQ(RowsOnDisk(path), (std::map<std::string, int>{{"prefs_coins", 20}, {"stock_bomb", 1}}));
}

}  // namespace
}  // namespace Tolva::Platform
