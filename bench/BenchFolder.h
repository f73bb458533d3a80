/*
 * Construction makes the folder and destruction deletes it with its contents, so whatever keeps
 * files open there belongs after it in declaration order, to be destroyed first.
 */
#pragma once
// A private temporary folder for benchmarks that write real files, removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Tolva::Glimmer::Bench {

class BenchFolder {
public:
    BenchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/glimmer-bench-XXXXXX";
        // mkdtemp fills in the X's in place; if it fails, _path stays empty and the destructor
        // removes nothing.
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& pPath() const { return _path; }

private:
    std::string _path;
};

}  // namespace Tolva::Glimmer::Bench
