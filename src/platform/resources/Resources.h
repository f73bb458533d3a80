#pragma once
// Read-only game assets (levels, configs, texts) under one asset root folder.
//
// Resources are named by a path relative to the root, without extension:
// "Data/Levels/level_12" is <root>/Data/Levels/level_12.json, else .txt, else
// a file of exactly that name (so "Data/credits.md" works too). Only regular
// files count; a folder of that name is not a resource.
//
// Resource paths come from data (remote config, level numbers), so a path
// must name something inside the root: an absolute path, a ".." component, a
// backslash or a NUL byte is refused with an error and nothing is read. The
// check is on the path's text; links placed inside the asset folder by whoever
// installed it are followed like any file.
//
// Nothing here throws: a missing or unreadable resource is a Result error that
// names the resource and where it was looked for.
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

class Resources {
public:
    // An empty root means no asset folder: every resource is then missing.
    explicit Resources(std::string root);

    const std::string& pRoot() const { return _root; }

    // Whether `path` is safe to look up (see above); the error says why not.
    static Status CheckPath(std::string_view path);

    bool Exists(std::string_view path) const;
    // The file the resource resolves to, "" when none (or the path is refused).
    std::string ResolvePath(std::string_view path) const;

    Result<std::string> LoadText(std::string_view path) const;
    // Errors name the file; for malformed text also the line, column and byte, and what was wrong.
    Result<nlohmann::json> LoadJson(std::string_view path) const;

private:
    // The text of the resource, and in `file` the file it came from.
    Result<std::string> Read(std::string_view path, std::string& file) const;

    std::string _root;
};

}  // namespace Tolva::Platform
