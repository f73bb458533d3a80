/*
 * Sends log lines to a process-wide list of sinks. Log::Write drops a line below the minimum
 * level, then calls the attached sinks one after another on the calling thread while holding the
 * list's mutex. The bundled sinks print to stderr, append to a file or keep lines in memory, and
 * ScopedLogCapture attaches the in-memory one for a scope.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace Tolva::Platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    // Atomic and outside the mutex, so a line that is filtered out costs no lock.
    std::atomic<int> minimum{static_cast<int>(LogLevel::Trace)};
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToText(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return "trace";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void StderrLogSink::Write(const LogLine& line) {
    // A string_view need not end in a null byte, so its length is passed as the %.*s precision,
    // which must be an int.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(ToText(line.level).size()), ToText(line.level).data(),
                 line.text.c_str());
}

// Append mode keeps earlier runs' lines. If the open fails, _file stays null, pIsOpen reports it
// and Write does nothing.
FileLogSink::FileLogSink(const std::string& path) { _file = std::fopen(path.c_str(), "a"); }

FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}

void FileLogSink::Write(const LogLine& line) {
    if (!_file) return;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local struct, where gmtime would share one static buffer between threads.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(_file, "%s [%.*s] %s\n", stamp, static_cast<int>(ToText(line.level).size()),
                 ToText(line.level).data(), line.text.c_str());
    std::fflush(_file);
}

void CaptureLogSink::Write(const LogLine& line) {
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
}

std::vector<LogLine> CaptureLogSink::Lines() const {
    // The sink has its own mutex because readers come here directly, not through Log. Returning a
    // copy lets the caller walk the lines while more are written.
    std::lock_guard lock(_mutex);
    return _lines;
}

bool CaptureLogSink::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

bool CaptureLogSink::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t CaptureLogSink::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(),
                                             [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

void Log::Write(LogLevel level, std::string text) {
    LogState& state = State();
    // Relaxed order is enough because no other data depends on the level. With a minimum of
    // Warning (2), an Info line (1) stops here.
    if (static_cast<int>(level) < state.minimum.load(std::memory_order_relaxed)) return;
    LogLine line{level, std::move(text)};
    // Held while the sinks run, so lines reach them one at a time. The mutex is not recursive: a
    // sink's Write must not log or change the sink list.
    std::lock_guard lock(state.mutex);
    for (auto& sink : state.sinks) sink->Write(line);
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
    // Duplicates are kept: a sink added twice gets each line twice, and one RemoveSink takes out
    // both entries.
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Matches by pointer, not content; a sink that is not attached changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() {
    std::lock_guard lock(State().mutex);
    State().sinks.clear();
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum.store(static_cast<int>(level)); }

LogLevel Log::MinimumLevel() { return static_cast<LogLevel>(State().minimum.load()); }

// The old level is read in the initialiser list, before the body lowers it.
ScopedLogCapture::ScopedLogCapture() : _sink(std::make_shared<CaptureLogSink>()), _levelBefore(Log::MinimumLevel()) {
    Log::SetMinimumLevel(LogLevel::Trace);
    Log::AddSink(_sink);
}

// Nested captures end in reverse order, so the inner one restores the level it found and the outer
// one the level from before both.
ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(_sink);
    Log::SetMinimumLevel(_levelBefore);
}

}  // namespace Tolva::Platform
