/*
 * Treats a SQLite database and its -wal, -shm and -journal side files as one set that is checked
 * and renamed together. The check only looks and returns a phrase for an error text, empty when
 * nothing stands in the way. The move picks an unused name, renames the files one by one, undoes
 * the finished renames if one fails, and then syncs the folder.
 */
#include "platform/prefs/SqliteFileSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log/Format.h"

namespace Tolva::Platform {

namespace {

namespace fs = std::filesystem;

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    return stamp;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as taken; a rename would silently
    // replace it.
    return fs::exists(fs::symlink_status(path, ec));
}

// What stands at path when it is not a regular file; "" for a regular file or nothing at all.
std::string NonRegularKind(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);  // through symlinks: what a read would reach
    switch (status.type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:  // absent, or a symlink to nothing that SQLite may create
            return "";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::none: return "something that cannot be examined (" + ec.message() + ")";
        default: return "not a regular file";
    }
}

}  // namespace

std::string NonRegularFileInSet(const std::string& path) {
    if (std::string kind = NonRegularKind(path); !kind.empty()) return "it is " + kind;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (std::string kind = NonRegularKind(path + suffix); !kind.empty())
            return Format("its side file '{0}' is {1}", path + suffix, kind);
    return "";
}

// Best effort: a folder that cannot be opened or synced is not reported to the caller.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Result<std::string> MoveSqliteFileSetAside(const std::string& path) {
    std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    // The stamp counts whole seconds, so a second move within one second finds its name taken and
    // gets "-2", then "-3".
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);

    std::vector<std::string> suffixes;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (Exists(path + suffix)) suffixes.emplace_back(suffix);
    // The database's path becomes free only after its side files have gone, so a new database
    // there cannot meet an old -wal.
    suffixes.emplace_back("");  // the database itself, last

    std::error_code ec;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        fs::rename(path + suffixes[i], target + suffixes[i], ec);
        if (!ec) continue;
        // The text is built before the undo loop, which overwrites ec.
        std::string error =
            Format("could not rename '{0}' to '{1}': {2}", path + suffixes[i], target + suffixes[i], ec.message());
        for (size_t back = 0; back < i; ++back) fs::rename(target + suffixes[back], path + suffixes[back], ec);
        return Error{error};
    }
    // On POSIX a rename is durable only once its folder is synced.
    SyncFolder(fs::path(path).parent_path().string());
    return target;
}

}  // namespace Tolva::Platform
