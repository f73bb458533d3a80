#pragma once
// The log: plain text lines with a level. Lines go to every attached sink
// (stderr and a file by default in the game; a capture sink in tests).
// Logging is main-thread by convention but the sink list is guarded, so a
// line from another thread (an ad callback) is never torn.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Format.h"

namespace Tolva::Platform {

enum class LogLevel { Trace = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view ToText(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

// Writes "[level] text" to stderr.
class StderrLogSink final : public ILogSink {
public:
    void Write(const LogLine& line) override;
};

// Appends "2026-12-23T07:54:48Z [level] text" lines to a file, flushed per line
// so a crash keeps everything logged before it.
class FileLogSink final : public ILogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool pIsOpen() const { return _file != nullptr; }
    void Write(const LogLine& line) override;

private:
    std::FILE* _file = nullptr;
};

// Keeps every line in memory; tests assert on fixed messages with it.
class CaptureLogSink final : public ILogSink {
public:
    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text, LogLevel level) const;  // some line of that level contains text
    bool Contains(std::string_view text) const;                  // some line of any level contains text
    size_t Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

class Log {
public:
    static void Write(LogLevel level, std::string text);
    static void Trace(std::string text) { Write(LogLevel::Trace, std::move(text)); }
    static void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    static void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    static void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

    template <class... Args>
    static void TraceF(std::string_view pattern, const Args&... args) { Trace(Format(pattern, args...)); }
    template <class... Args>
    static void InfoF(std::string_view pattern, const Args&... args) { Info(Format(pattern, args...)); }
    template <class... Args>
    static void WarningF(std::string_view pattern, const Args&... args) { Warning(Format(pattern, args...)); }
    template <class... Args>
    static void ErrorF(std::string_view pattern, const Args&... args) { Error(Format(pattern, args...)); }

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void ClearSinks();
    // Lines below this level are dropped before they reach any sink. Default: Trace.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

// Attaches a capture sink for the lifetime of the object (tests). The minimum level is
// process-wide and an App sets it from its settings without putting it back, so a capture
// lowers it to Trace when it starts (it sees every line, whatever ran before it in the process)
// and restores the level it found when it ends (what runs after it sees the process as it was).
// A level set while it lives (an App started inside) holds until then.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& operator*() { return *_sink; }
    CaptureLogSink* operator->() { return _sink.get(); }

private:
    std::shared_ptr<CaptureLogSink> _sink;
    LogLevel _levelBefore;
};

}  // namespace Tolva::Platform
