/*
 * Turns a relative resource name into the text or parsed JSON of a file under one asset root. A
 * load first checks the name as text, then tries it with each extension against the file system,
 * then reads the match through a descriptor with a size cap, and for JSON hands the text to the
 * parser. Failures come back as error results, and the root is the only state, fixed at
 * construction. Separate helpers find a root folder by searching upward from the executable.
 */
#include "platform/resources/Resources.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        // Plain char may be signed, so without the cast bytes from 0x80 up could compare below
        // 0x20 and be escaped. As it is, UTF-8 text passes through unchanged, while a newline
        // becomes \x0A.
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

// Whether anything stands at the path (a link counts only when its target exists).
bool StandsThere(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    // Reached only for unusual kinds: callers have already ruled out a regular file.
    return "not a file";
}

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice; a negative value from a failed open is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int pFd() const { return _fd; }

private:
    int _fd;
};

}  // namespace

std::string FindDefaultAssetRoot(const std::string& executablePath) {
    fs::path dir = fs::path(executablePath).parent_path();
    // A bare name such as "app", or an empty string, has no parent folder, so the search starts at
    // the current directory.
    if (dir.empty()) dir = ".";
    fs::path candidate = dir;
    for (int up = 0; up <= 3; ++up) {
        std::error_code error;
        if (fs::is_directory(candidate / "assets", error)) {
            // Canonical, not lexical: "bin/.." must mean what the file system says if bin is a link.
            fs::path found = fs::canonical(candidate / "assets", error);
            // If the canonical form cannot be had, the folder is still returned, by the path that
            // found it.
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

Result<std::string> ReadRegularFile(const std::string& file, size_t maxBytes) {
    const auto notAFile = [&](mode_t mode) {
        return Error{Format("{0}: is {1}, not a regular file", file, KindOf(mode))};
    };
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer; the kind
    // is then taken from the open descriptor, so what is read is what was judged.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.pFd() < 0) {
        // Saved at once, because the stat below may overwrite errno.
        const int openError = errno;
        struct stat info {};
        // Some things cannot be opened at all, such as a socket; naming the kind tells more than
        // the system's error text.
        if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return notAFile(info.st_mode);
        return Error{Format("{0}: cannot be read: {1}", file, std::strerror(openError))};
    }
    struct stat info {};
    if (::fstat(fd.pFd(), &info) != 0) return Error{Format("{0}: cannot be read: {1}", file, std::strerror(errno))};
    if (!S_ISREG(info.st_mode)) return notAFile(info.st_mode);
    const auto tooBig = [&](const std::string& size) {
        return Error{Format("{0}: is {1} bytes, over the limit of {2}", file, size, maxBytes)};
    };
    // A file of exactly maxBytes passes. Checking before the reserve also keeps that allocation
    // within the limit.
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooBig(std::to_string(info.st_size));

    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.pFd(), buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error{Format("{0}: cannot be read: {1}", file, std::strerror(errno))};
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        // The file may grow while it is read: the limit holds for what is read, too.
        if (text.size() > maxBytes) return tooBig("more than " + std::to_string(maxBytes));
    }
    return text;
}

Resources::Resources(std::string root) : _root(std::move(root)) {
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

Status Resources::CheckPath(std::string_view path) {
    const auto refuse = [&](std::string_view why) {
        return Status::Fail(Format("Refused resource path \"{0}\": {1}", Shown(path), why));
    };
    // Must come first: front() below needs a non-empty path.
    if (path.empty()) return refuse("it is empty");
    // The system calls take C strings, so a NUL would cut off the rest of the name, extension
    // included.
    if (path.find('\0') != std::string_view::npos) return refuse("it contains a NUL byte");
    if (path.find('\\') != std::string_view::npos) return refuse("it contains a backslash (separate folders with '/')");
    if (path.front() == '/') return refuse("it is absolute (resource paths are relative to the asset root)");
    size_t start = 0;
    // The bound is inclusive so that a trailing empty component ends the loop normally. For
    // "a/..", start goes 0, 2, 5, and the component at 2 is refused. Whole components are
    // compared, so "a..b" passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return refuse("a '..' component would leave the asset root");
        start = end + 1;
    }
    return Status::Ok();
}

std::string Resources::ResolvePath(std::string_view path) const {
    // Checked here as well as in Read, since this and Exists can be called directly.
    if (_root.empty() || !CheckPath(path).pOk()) return {};
    // The constructor strips trailing slashes but keeps a lone "/", which needs no second
    // separator.
    const std::string base = _root + (_root == "/" ? "" : "/") + std::string(path);
    for (std::string_view extension : EXTENSIONS) {
        std::string candidate = base + std::string(extension);
        if (StandsThere(candidate)) return candidate;
    }
    return {};
}

bool Resources::Exists(std::string_view path) const { return !ResolvePath(path).empty(); }

Result<std::string> Resources::Read(std::string_view path, size_t maxBytes, std::string& file) const {
    // ResolvePath answers "" both for a refused path and for one not found, so the check runs here
    // first to keep its reason.
    if (Status check = CheckPath(path); !check.pOk()) return Error{check.ErrorMessage()};
    file = ResolvePath(path);
    if (file.empty()) {
        if (_root.empty()) return Error{Format("Resource not found: {0} (no asset root is set)", Shown(path))};
        return Error{Format("Resource not found: {0} (looked under {1} for .json, .txt and the exact name)",
                            Shown(path), _root)};
    }
    return ReadRegularFile(file, maxBytes);
}

Result<std::string> Resources::LoadText(std::string_view path, size_t maxBytes) const {
    std::string file;
    return Read(path, maxBytes, file);
}

Result<nlohmann::json> Resources::LoadJson(std::string_view path, size_t maxBytes) const {
    std::string file;
    Result<std::string> text = Read(path, maxBytes, file);
    if (!text.pOk()) return Error{text.ErrorMessage()};
    // The resolved file is the source name, so a parse error shows which extension was picked.
    return ParseJson(*text, file);
}

}  // namespace Tolva::Platform
