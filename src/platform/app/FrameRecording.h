#pragma once
// A run's input, frame by frame, so the run can be played again exactly: the seed and the
// settings that shape the run, then for every frame the frame time the clock gave and the
// pointer and window events the backend gave. The file is line-based text:
//
//   glimmer-recording 1
//   seed 1234
//   level 1
//   screen 540 960
//   frame <dt> <realNow> <down> <x> <y> <canceled> <tapped> <focusLost> <focusGained> <back> [<wheel>]
//   ...
//
// The wheel's notches follow only on frames in which the wheel turned; recordings made before
// the back key and the wheel have neither field.
//   end <frame count>
//
// Numbers are written so they read back to the same bits; one that is not finite (nan, inf) is
// refused like one that does not read. A file without its end line (the run
// did not finish writing it) or with any line out of place is refused as a whole.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/input/Pointer.h"
#include "platform/render/Screen.h"

namespace Tolva::Platform {

struct RecordedFrame {
    double delta = 0;    // unscaled seconds of the frame, as the frame time had it
    double realNow = 0;  // the real clock's reading at the frame's start
    PointerSample pointer;
    bool focusLost = false;
    bool focusGained = false;
    bool backPressed = false;  // recordings made before the field have none: read as not pressed
};

struct FrameRecording {
    static constexpr int VERSION = 1;
    uint64_t seed = 0;
    int level = 0;
    int screenWidth = Screen::DESIGN_WIDTH;
    int screenHeight = Screen::DESIGN_HEIGHT;
    std::vector<RecordedFrame> frames;
};

// Reads a whole recording; any fault is an error naming the file and the line.
Result<FrameRecording> ReadFrameRecording(const std::string& path);
Result<FrameRecording> ParseFrameRecording(const std::string& text, const std::string& name);

// Writes a recording as the run goes: the header when opened, a line a frame, the end line at
// Finish (or destruction).
class FrameRecordingWriter {
public:
    // An unwritable file leaves the writer closed (pIsOpen false) with the reason in pError.
    FrameRecordingWriter(const std::string& path, uint64_t seed, int level, int screenWidth, int screenHeight);
    ~FrameRecordingWriter();
    FrameRecordingWriter(const FrameRecordingWriter&) = delete;
    FrameRecordingWriter& operator=(const FrameRecordingWriter&) = delete;

    bool pIsOpen() const { return _file != nullptr; }
    const std::string& pError() const { return _error; }
    void Write(const RecordedFrame& frame);
    void Finish();

private:
    std::FILE* _file = nullptr;
    std::string _error;
    int64_t _frames = 0;
};

// Gives the recorded frame times back, one a frame; past the last frame it repeats the last.
class ReplayClock final : public IFrameClock {
public:
    explicit ReplayClock(const FrameRecording& recording) : _recording(recording) {}
    double NextFrame() override;
    double RealNow() const override { return _now; }
    void SetTargetFrameRate(int fps) override { _target = fps; }
    int pTargetFrameRate() const override { return _target; }

private:
    const FrameRecording& _recording;
    size_t _next = 0;
    double _now = 0;
    int _target = 0;
};

}  // namespace Tolva::Platform
