#pragma once
// Read-only game assets (levels, configs, texts) under one asset root folder.
//
// Resources are named by a path relative to the root, without extension:
// "Data/Levels/level_12" is <root>/Data/Levels/level_12.json, else .txt, else
// a file of exactly that name (so "Data/credits.md" works too). The first of
// those names that exists is the resource, whatever it is: reading it refuses
// anything but a regular file (a folder, a FIFO, a device, ...) and a file over
// the size cap, with an error that says which, rather than treating what stands
// there as missing.
//
// Resource paths come from data (remote config, level numbers), so a path
// must name something inside the root: an absolute path, a ".." component, a
// backslash or a NUL byte is refused with an error and nothing is read. The
// check is on the path's text; links placed inside the asset folder by whoever
// installed it are followed like any file.
//
// Nothing here throws: a missing or unreadable resource is a Result error that
// names the resource and where it was looked for.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace Tolva::Platform {

// The asset folder of an installed or freshly built game: the first existing
// folder of <exeDir>/assets, <exeDir>/../assets, <exeDir>/../../assets and
// <exeDir>/../../../assets (as a canonical path), else "".
std::string FindDefaultAssetRoot(const std::string& executablePath);
// This process's executable file, from /proc/self/exe; "" when it cannot be read.
std::string CurrentExecutablePath();

// The whole content of `file` when it is a regular file of at most `maxBytes` bytes (links are
// followed), else an error starting with the file's name that says what was wrong: "is a FIFO
// (named pipe), not a regular file", "is a directory, ...", "is 5000000 bytes, over the limit of
// 2097152", or why it cannot be opened. A FIFO is never waited on and a device never read, so
// this returns at once whatever the path names.
Result<std::string> ReadRegularFile(const std::string& file, size_t maxBytes);

class Resources {
public:
    // No text asset of the game comes near this; a bigger file is refused unread.
    static constexpr size_t DEFAULT_MAX_BYTES = 8 * 1024 * 1024;

    // An empty root means no asset folder: every resource is then missing.
    explicit Resources(std::string root);

    const std::string& pRoot() const { return _root; }

    // Whether `path` is safe to look up (see above); the error says why not.
    static Status CheckPath(std::string_view path);

    bool Exists(std::string_view path) const;
    // The file the resource resolves to, "" when none (or the path is refused).
    std::string ResolvePath(std::string_view path) const;

    // The text of the resource; an error when it is not a regular file of at most `maxBytes`.
    Result<std::string> LoadText(std::string_view path, size_t maxBytes = DEFAULT_MAX_BYTES) const;
    // Errors name the file; for malformed text also the line, column and byte, and what was wrong.
    Result<nlohmann::json> LoadJson(std::string_view path, size_t maxBytes = DEFAULT_MAX_BYTES) const;

private:
    // The text of the resource, and in `file` the file it came from.
    Result<std::string> Read(std::string_view path, size_t maxBytes, std::string& file) const;

    std::string _root;
};

}  // namespace Tolva::Platform
