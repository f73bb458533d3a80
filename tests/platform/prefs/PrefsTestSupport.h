#pragma once
// Helpers shared by the preferences tests: a private temporary folder per test,
// whole-file reads and writes, the ways a preferences file gets damaged, and a
// disk that is full or read-only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/PrefsTestGame.h"

namespace Tolva::Platform::Testing {

class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/glimmer-prefs-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
        EXPECT_FALSE(_path.empty()) << "mkdtemp failed for " << pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (_path.empty()) return;
        // A test that failed half-way may leave parts read-only.
        ::chmod(_path.c_str(), 0755);
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& pPath() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

// Deterministic bytes that no SQLite header starts with.
inline std::string Garbage(size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

inline size_t PageSize(const std::string& bytes) {
    size_t size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

// Offset of the first leaf page of a WITHOUT ROWID table (an index leaf, type 10), or 0.
inline size_t FirstLeafPage(const std::string& bytes) {
    size_t page = PageSize(bytes);
    for (size_t p = 1; p < bytes.size() / page; ++p)
        if (bytes[p * page] == '\x0a') return p * page;
    return 0;
}

inline void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

inline void RemoveWithSideFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
}

// One way a preferences file gets damaged. damage() works on a file at rest:
// closed, with no -wal beside it.
struct FileDamage {
    std::string name;
    std::function<void(const std::string& path)> damage;
    std::string reason;  // part of the logged explanation
};

// Readable test names and failure output instead of a byte dump of the case.
inline void PrintTo(const FileDamage& d, std::ostream* out) { *out << d.name; }

// Every way of damage the store must recover from. lastKey is the greatest key
// in the file (so a flip of its type keeps the keys in order and only the
// loader can notice).
inline std::vector<FileDamage> FileDamages(const std::string& lastKey) {
    return {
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
             size_t leaf = FirstLeafPage(bytes);
             ASSERT_NE(leaf, 0u);
             bytes[leaf + 10] = bytes[leaf + 8];
             bytes[leaf + 11] = bytes[leaf + 9];
             WriteBytes(path, bytes);
         },
         "failed its check: *** in database main ***; Multiple uses for byte"},
        {"someone else's prefs table",
         [](const std::string& path) {
             RemoveWithSideFiles(path);
             RunSql(path, "CREATE TABLE prefs(name, score); INSERT INTO prefs VALUES('ann', 3)");
         },
         "not a preferences database"},
        // What a power cut or a full disk often leaves.
        {"zero length", [](const std::string& path) { WriteBytes(path, ""); }, "is empty"},
        {"another program's database",
         [](const std::string& path) {
             RemoveWithSideFiles(path);
             RunSql(path, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)");
         },
         "holds table scores and no preferences table"},
        {"schema format number",
         [](const std::string& path) {
             std::string bytes = ReadBytes(path);
             ASSERT_EQ(bytes[47], '\x04');
             bytes[47] = '\x05';
             WriteBytes(path, bytes);
         },
         "unsupported file format"},
        {"schema row type",
         [](const std::string& path) {
             std::string bytes = ReadBytes(path);
             size_t at = bytes.find("tableprefsprefs");
             ASSERT_NE(at, std::string::npos);
             bytes[at + 2] = 'B';  // "taBle"
             WriteBytes(path, bytes);
         },
         "holds taBle prefs and no preferences table"},
        {"keys out of order",
         [](const std::string& path) {
             std::string bytes = ReadBytes(path);
             size_t leaf = FirstLeafPage(bytes);
             ASSERT_NE(leaf, 0u);
             ASSERT_GE((static_cast<unsigned char>(bytes[leaf + 3]) << 8) | static_cast<unsigned char>(bytes[leaf + 4]),
                       2);
             for (size_t i = 0; i < 2; ++i) std::swap(bytes[leaf + 8 + i], bytes[leaf + 10 + i]);
             WriteBytes(path, bytes);
         },
         "row not in PRIMARY KEY order"},
        {"key turned into a blob",
         [lastKey](const std::string& path) {
             // The record header before the key's bytes: its size, then the key's serial type
             // (text of length n is 2n+13, a blob 2n+12). Every copy of the row is flipped.
             std::string bytes = ReadBytes(path);
             const auto textType = static_cast<unsigned char>(2 * lastKey.size() + 13);
             ASSERT_LT(textType, 128u) << "a one-byte serial type";
             int flipped = 0;
             for (size_t at = bytes.find(lastKey); at != std::string::npos; at = bytes.find(lastKey, at + 1))
                 for (size_t header = 4; header <= 6 && header <= at; ++header)
                     if (static_cast<unsigned char>(bytes[at - header]) == header &&
                         static_cast<unsigned char>(bytes[at - header + 1]) == textType) {
                         bytes[at - header + 1] = static_cast<char>(textType - 1);
                         ++flipped;
                     }
             ASSERT_GT(flipped, 0) << "no record of '" << lastKey << "' found";
             WriteBytes(path, bytes);
         },
         "a key that is not text"},
    };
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

using PrefsTestGame::PLAYER_ID;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Hands a folder and everything in it to the player (as root; otherwise they are ours already).
inline void GiveToPlayer(const std::string& folder) {
    if (!RunningAsRoot()) return;
    ::lchown(folder.c_str(), PLAYER_ID, PLAYER_ID);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), PLAYER_ID, PLAYER_ID);
}

// Takes the write permission away from a folder, or from the files in it, or
// both, until Lift(). As root the calling thread's file-system user becomes the
// player for that time, so the kernel's permission checks apply as they do to
// a player.
class Unwritable {
public:
    enum What { Folder = 1, Files = 2, FolderAndFiles = 3 };

    Unwritable(std::string folder, What what) : _folder(std::move(folder)), _what(what) {
        GiveToPlayer(_folder);
        if (RunningAsRoot()) {
            ::setfsgid(PLAYER_ID);
            ::setfsuid(PLAYER_ID);
        }
        _applied = true;
        SetModes(0555, 0444);
        // Proof that it took: the folder reads, and what should refuse a write does.
        std::string probe = _folder + "/.probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        bool folderRefuses = fd < 0 && errno == EACCES;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        // Opened for real rather than asked with access(), which checks the real user, not this thread's.
        bool filesRefuse = true;
        for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
            if (!entry.is_regular_file()) continue;
            int file = ::open(entry.path().c_str(), O_WRONLY | O_CLOEXEC);
            if (file >= 0) {
                filesRefuse = false;
                ::close(file);
            }
        }
        int dir = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool reads = dir >= 0;
        if (dir >= 0) ::close(dir);
        if (!reads || ((_what & Folder) && !folderRefuses) || ((_what & Files) && !filesRefuse)) Lift();
    }
    ~Unwritable() { Lift(); }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // False when this machine gives no way to take the permission away (the test skips).
    bool pApplied() const { return _applied; }
    void Lift() {
        if (!_applied) return;
        SetModes(0755, 0644);
        if (RunningAsRoot()) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        _applied = false;
    }

private:
    void SetModes(mode_t folderMode, mode_t fileMode) {
        // Files first: their modes cannot change through a folder that is already closed to us.
        if (_what & Files)
            for (const auto& entry : std::filesystem::directory_iterator(_folder))
                if (entry.is_regular_file()) ::chmod(entry.path().c_str(), fileMode);
        if (_what & Folder) ::chmod(_folder.c_str(), folderMode);
    }

    std::string _folder;
    What _what;
    bool _applied = false;
};

}  // namespace Tolva::Platform::Testing
