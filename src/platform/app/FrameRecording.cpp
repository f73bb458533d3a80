/*
 * Turns recordings between text and frame data, and plays the frame times back. The parser takes
 * the text line by line: the header first, then the settings, the frames and a closing count, and
 * the first fault ends it with an error. The writer puts out the same layout through a C file
 * handle, so the field order in its frame line and in the parser must change together. The replay
 * clock steps through a parsed recording by index, one entry a call.
 */
#include "platform/app/FrameRecording.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/log/Format.h"

namespace Tolva::Platform {
namespace {

// Splits on runs of whitespace, so extra spaces or tabs between fields don't matter and a blank
// line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Succeeds when the whole word is one number that fits T: "12x" fails because the parse stops
// before the end, and "-1" fails for an unsigned T. A failed call may still have changed out, so
// callers must drop the value.
template <typename T>
bool Read(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    // from_chars takes "nan" and "inf"; a time or a position that is not a number at all would
    // reach the clock and the raycasts of every frame.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// The first field of a frame line that is written as a number but is none (nan, inf), or "".
std::string NonFiniteField(const std::vector<std::string>& words) {
    // Starts at 1 to skip the line's keyword. Words that don't parse at all are passed over here
    // and left to the field checks in the parser.
    for (size_t i = 1; i < words.size(); ++i) {
        double value = 0;
        auto [p, ec] = std::from_chars(words[i].data(), words[i].data() + words[i].size(), value);
        if (ec == std::errc() && p == words[i].data() + words[i].size() && !std::isfinite(value)) return words[i];
    }
    return "";
}

bool ReadFlag(const std::string& text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

// A float passed in is widened first, so 0.1f is written with the longer digits of its double
// value and still reads back as the same float.
std::string Exact(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest form that reads back the same
    return ec == std::errc() ? std::string(buf, p) : "0";
}

}  // namespace

Result<FrameRecording> ParseFrameRecording(const std::string& text, const std::string& name) {
    FrameRecording rec;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures the line counter by reference, so each message names the line being read when it is
    // called.
    auto fail = [&](const std::string& why) {
        return Error{Format("{0}:{1}: {2}", name, number, why)};
    };
    // One flag for each part already seen: they refuse repeats and hold frames back until the
    // seed, level and screen are known. Those three may come in any order.
    bool header = false, seed = false, level = false, screen = false, ended = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        // Blank lines are skipped after being counted, so the numbers in error messages match the
        // file. They are also accepted after the end line.
        if (w.empty()) continue;
        if (ended) return fail("text after the end line");
        if (!header) {
            int version = 0;
            if (w.size() != 2 || w[0] != "glimmer-recording" || !Read(w[1], version))
                return fail("not a glimmer recording (expected \"glimmer-recording 1\" first)");
            if (version != FrameRecording::VERSION)
                return fail(Format("recording version {0}; this build reads version {1}", version, FrameRecording::VERSION));
            header = true;
        } else if (w[0] == "seed") {
            if (seed || w.size() != 2 || !Read(w[1], rec.seed)) return fail("expected \"seed N\" once");
            seed = true;
        } else if (w[0] == "level") {
            if (level || w.size() != 2 || !Read(w[1], rec.level) || rec.level < 0)
                return fail("expected \"level N\" once (0 = no level)");
            level = true;
        } else if (w[0] == "screen") {
            if (screen || w.size() != 3 || !Read(w[1], rec.screenWidth) || !Read(w[2], rec.screenHeight) ||
                rec.screenWidth <= 0 || rec.screenHeight <= 0 || rec.screenWidth > 16384 || rec.screenHeight > 16384)
                return fail("expected \"screen WIDTH HEIGHT\" once, in pixels");
            screen = true;
        } else if (w[0] == "frame") {
            if (!seed || !level || !screen) return fail("a frame before the seed, level and screen lines");
            // Runs before the field checks, which would refuse the same word with the general
            // message about the line's layout.
            if (std::string bad = NonFiniteField(w); !bad.empty())
                return fail(Format("\"{0}\" is not a finite number", bad));
            RecordedFrame f;
            float x = 0, y = 0;
            // BACK is an eleventh field and the wheel a twelfth, written only for frames in which it
            // turned; recordings made before either field have ten.
            if ((w.size() < 10 || w.size() > 12) || !Read(w[1], f.delta) || !Read(w[2], f.realNow) || !ReadFlag(w[3], f.pointer.down) ||
                !Read(w[4], x) || !Read(w[5], y) || !ReadFlag(w[6], f.pointer.canceled) ||
                !ReadFlag(w[7], f.pointer.pressedAndReleased) || !ReadFlag(w[8], f.focusLost) ||
                !ReadFlag(w[9], f.focusGained) || (w.size() >= 11 && !ReadFlag(w[10], f.backPressed)) ||
                (w.size() == 12 && !Read(w[11], f.pointer.wheel)))
                return fail("expected \"frame DT NOW DOWN X Y CANCELED TAPPED FOCUSLOST FOCUSGAINED [BACK [WHEEL]]\"");
            // Both ends of the delta range are allowed: 0 and 1 pass, 1.5 is refused. The real
            // time must not be negative, but it isn't compared with the frame before.
            if (!(f.delta >= 0 && f.delta <= 1) || !(f.realNow >= 0)) return fail("frame time out of range");
            f.pointer.position = {x, y};
            rec.frames.push_back(f);
        } else if (w[0] == "end") {
            size_t count = 0;
            if (w.size() != 2 || !Read(w[1], count)) return fail("expected \"end N\"");
            // Catches whole frame lines lost or added, which would otherwise parse cleanly: "end
            // 3" after two frames is refused.
            if (count != rec.frames.size())
                return fail(Format("the end line counts {0} frames but the file holds {1}", count, rec.frames.size()));
            ended = true;
        } else {
            return fail(Format("unknown line \"{0}\"", w[0]));
        }
    }
    if (!header) return Error{Format("{0}: empty, not a glimmer recording", name)};
    if (!ended) return Error{Format("{0}: truncated: no end line after {1} frames", name, rec.frames.size())};
    return rec;
}

Result<FrameRecording> ReadFrameRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{Format("{0}: cannot read the recording ({1})", path, std::strerror(errno))};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseFrameRecording(text.str(), path);
}

// Opening with "wb" replaces a file already at that path. If it fails, the null handle makes Write
// and Finish do nothing, so callers need no check of their own before each frame.
FrameRecordingWriter::FrameRecordingWriter(const std::string& path, uint64_t seed, int level, int screenWidth,
                                           int screenHeight) {
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        _error = Format("{0}: cannot write the recording ({1})", path, std::strerror(errno));
        return;
    }
    std::fprintf(_file, "glimmer-recording %d\nseed %llu\nlevel %d\nscreen %d %d\n", FrameRecording::VERSION,
                 static_cast<unsigned long long>(seed), level, screenWidth, screenHeight);
}

FrameRecordingWriter::~FrameRecordingWriter() { Finish(); }

void FrameRecordingWriter::Write(const RecordedFrame& f) {
    if (!_file) return;
    ++_frames;
    std::fprintf(_file, "frame %s %s %d %s %s %d %d %d %d %d", Exact(f.delta).c_str(), Exact(f.realNow).c_str(),
                 f.pointer.down ? 1 : 0, Exact(f.pointer.position.x).c_str(), Exact(f.pointer.position.y).c_str(),
                 f.pointer.canceled ? 1 : 0, f.pointer.pressedAndReleased ? 1 : 0, f.focusLost ? 1 : 0,
                 f.focusGained ? 1 : 0, f.backPressed ? 1 : 0);
    // The back flag above is always written, even as 0, so the wheel lands in the twelfth field
    // where the parser looks for it.
    if (f.pointer.wheel != 0) std::fprintf(_file, " %s", Exact(f.pointer.wheel).c_str());
    std::fputc('\n', _file);
}

// Clearing the handle makes a second call harmless, as when the destructor runs after an explicit
// Finish. Frames written after that are dropped and not counted.
void FrameRecordingWriter::Finish() {
    if (!_file) return;
    std::fprintf(_file, "end %lld\n", static_cast<long long>(_frames));
    std::fclose(_file);
    _file = nullptr;
}

// The index keeps counting past the end and is clamped on use: with 3 frames, the fourth call has
// _next at 3 and reads entry 2 again. The empty check must come first, since size() - 1 would wrap
// around.
double ReplayClock::NextFrame() {
    if (_recording.frames.empty()) return 0;
    const RecordedFrame& f = _recording.frames[std::min(_next, _recording.frames.size() - 1)];
    ++_next;
    _now = f.realNow;
    return f.delta;
}

}  // namespace Tolva::Platform
