#include "platform/resources/Resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/log/Format.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;

// Tried in this order; the empty one is the name exactly as given.
constexpr std::string_view EXTENSIONS[] = {".json", ".txt", ""};

// Refused paths are shown in errors; control bytes would garble a log line.
std::string Shown(std::string_view path) {
    std::string out;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string FindDefaultAssetRoot(const std::string& executablePath) {
    fs::path dir = fs::path(executablePath).parent_path();
    if (dir.empty()) dir = ".";
    fs::path candidate = dir;
    for (int up = 0; up <= 3; ++up) {
        std::error_code error;
        if (fs::is_directory(candidate / "assets", error)) {
            // Canonical, not lexical: "bin/.." must mean what the file system says if bin is a link.
            fs::path found = fs::canonical(candidate / "assets", error);
            return error ? (candidate / "assets").string() : found.string();
        }
        candidate /= "..";
    }
    return {};
}

std::string CurrentExecutablePath() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

Resources::Resources(std::string root) : _root(std::move(root)) {
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

Status Resources::CheckPath(std::string_view path) {
    const auto refuse = [&](std::string_view why) {
        return Status::Fail(Format("Refused resource path \"{0}\": {1}", Shown(path), why));
    };
    if (path.empty()) return refuse("it is empty");
    if (path.find('\0') != std::string_view::npos) return refuse("it contains a NUL byte");
    if (path.find('\\') != std::string_view::npos) return refuse("it contains a backslash (separate folders with '/')");
    if (path.front() == '/') return refuse("it is absolute (resource paths are relative to the asset root)");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return refuse("a '..' component would leave the asset root");
        start = end + 1;
    }
    return Status::Ok();
}

std::string Resources::ResolvePath(std::string_view path) const {
    if (_root.empty() || !CheckPath(path).pOk()) return {};
    const std::string base = _root + (_root == "/" ? "" : "/") + std::string(path);
    for (std::string_view extension : EXTENSIONS) {
        std::string candidate = base + std::string(extension);
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

bool Resources::Exists(std::string_view path) const { return !ResolvePath(path).empty(); }

Result<std::string> Resources::Read(std::string_view path, std::string& file) const {
    if (Status check = CheckPath(path); !check.pOk()) return Error{check.ErrorMessage()};
    file = ResolvePath(path);
    if (file.empty()) {
        if (_root.empty()) return Error{Format("Resource not found: {0} (no asset root is set)", Shown(path))};
        return Error{Format("Resource not found: {0} (looked under {1} for .json, .txt and the exact name)",
                            Shown(path), _root)};
    }
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(file.c_str(), "rb"));
    if (!handle) return Error{Format("Could not open resource {0}: {1}", file, std::strerror(errno))};
    std::string text;
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, handle.get())) > 0) text.append(buffer, got);
    if (std::ferror(handle.get())) return Error{Format("Could not read resource {0}: {1}", file, std::strerror(errno))};
    return text;
}

Result<std::string> Resources::LoadText(std::string_view path) const {
    std::string file;
    return Read(path, file);
}

Result<nlohmann::json> Resources::LoadJson(std::string_view path) const {
    std::string file;
    Result<std::string> text = Read(path, file);
    if (!text.pOk()) return Error{text.ErrorMessage()};
    return ParseJson(*text, file);
}

}  // namespace Tolva::Platform
