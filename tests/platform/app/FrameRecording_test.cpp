// The recording file: what is written reads back bit for bit, and any file that is not a whole
// recording is refused with the line that is wrong, never half-read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/FrameRecording.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;

TEST(FrameRecording, WhatIsWrittenReadsBackExactly) {
    char pattern[] = "/tmp/glimmer-recording-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/r.rec";
    // Three frames that between them set each flag once and use values awkward to write as text:
    // negative, zero and endlessly repeating fractions.
    std::vector<RecordedFrame> frames(3);
    frames[0] = {.delta = 1.0 / 60.0, .realNow = 1.0 / 60.0, .pointer = {}, .focusLost = false, .focusGained = false};
    // 0.1 + 0.2 is 0.30000000000000004 as a double; written with fewer than 17 digits it would
    // read back as 0.3, a different number.
    frames[1] = {.delta = 0.1 + 0.2, .realNow = 12345.678901234567,
                 .pointer = {.down = true, .position = {270.125f, 1.0f / 3.0f}, .canceled = false, .pressedAndReleased = true},
                 .focusLost = true, .focusGained = false};
    frames[2] = {.delta = 0, .realNow = 12345.7,
                 .pointer = {.down = false, .position = {-4, 960}, .canceled = true, .wheel = -1.0f / 3.0f},
                 .focusLost = false, .focusGained = true, .backPressed = true};
    {
        // The seed is the largest 64-bit unsigned value, which a signed or floating-point detour
        // would not bring back. The file is complete only once the writer is destroyed at the end
        // of the block, as nothing else here ends it and a file without its end line is refused.
        FrameRecordingWriter writer(path, 18446744073709551615ull, 7, 720, 1280);
        ASSERT_TRUE(writer.pIsOpen()) << writer.pError();
        for (const RecordedFrame& f : frames) writer.Write(f);
    }
    auto read = ReadFrameRecording(path);
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_EQ(read->seed, 18446744073709551615ull);
    EXPECT_EQ(read->level, 7);
    EXPECT_EQ(read->screenWidth, 720);
    EXPECT_EQ(read->screenHeight, 1280);
    ASSERT_EQ(read->frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame& a = frames[i];
        const RecordedFrame& b = read->frames[i];
        // Compared for equality and not nearness: a replay has to run on the very same numbers.
        EXPECT_EQ(a.delta, b.delta) << i;
        EXPECT_EQ(a.realNow, b.realNow) << i;
        EXPECT_EQ(a.pointer.down, b.pointer.down) << i;
        EXPECT_EQ(a.pointer.position.x, b.pointer.position.x) << i;
        EXPECT_EQ(a.pointer.position.y, b.pointer.position.y) << i;
        EXPECT_EQ(a.pointer.canceled, b.pointer.canceled) << i;
        EXPECT_EQ(a.pointer.pressedAndReleased, b.pointer.pressedAndReleased) << i;
        EXPECT_EQ(a.focusLost, b.focusLost) << i;
        EXPECT_EQ(a.focusGained, b.focusGained) << i;
        EXPECT_EQ(a.pointer.wheel, b.pointer.wheel) << i;
        EXPECT_EQ(a.backPressed, b.backPressed) << i;
    }
    // The replay clock gives the recorded times back, and holds the last one past the end.
    ReplayClock clock(*read);
    // NextFrame() comes first, as it moves the clock on to the frame whose time RealNow() then
    // gives.
    for (const RecordedFrame& f : frames) {
        EXPECT_EQ(clock.NextFrame(), f.delta);
        EXPECT_EQ(clock.RealNow(), f.realNow);
    }
    // A fourth call on three frames repeats the last delta, here 0.
    EXPECT_EQ(clock.NextFrame(), frames.back().delta);
    fs::remove_all(dir);
}

TEST(FrameRecording, AFrameLineWithoutTheBackKeyReadsAsNotPressed) {
    const std::string head = "glimmer-recording 1\nseed 1\nlevel 2\nscreen 540 960\n";
    // After the word frame, nine fields are enough; the back key is an optional tenth. The first
    // line stops at nine, the second carries a 1 in tenth place.
    auto read = ParseFrameRecording(head + "frame 0.016 0.016 0 10 20 0 0 0 0\nframe 0.016 0.032 0 10 20 0 0 0 0 1\nend 2\n",
                                    "two.rec");
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_FALSE(read->frames[0].backPressed) << "a recording made before the field";
    EXPECT_TRUE(read->frames[1].backPressed);
    // An optional field that is there still has to be 0 or 1.
    EXPECT_FALSE(ParseFrameRecording(head + "frame 0.016 0.016 0 10 20 0 0 0 0 2\nend 1\n", "bad.rec"));
}

TEST(FrameRecording, AFileThatIsNotAWholeRecordingIsRefused) {
    const std::string head = "glimmer-recording 1\nseed 5\nlevel 1\nscreen 540 960\n";
    const std::string frame = "frame 0.016 0.016 1 10 20 0 0 0 0\n";
    struct Case {
        const char* what;
        std::string text;
        // A piece of the expected error, so the wording around it may change.
        const char* message;
    } cases[] = {
        {"empty", "", "empty"},
        {"another file", "{\"level\": 1}\n", "not a glimmer recording"},
        {"a newer version", "glimmer-recording 2\n", "version 2"},
        {"no end line", head + frame + frame, "truncated"},
        {"cut in a frame line", head + frame + "frame 0.016 0.0", ":6:"},
        {"end counting other frames", head + frame + "end 2\n", "holds 1"},
        {"text after the end", head + frame + "end 1\n" + frame, "after the end"},
        {"a frame before the settings", "glimmer-recording 1\n" + frame, "before the seed"},
        {"a seed twice", head + "seed 6\nend 0\n", "seed N"},
        {"a negative seed", "glimmer-recording 1\nseed -1\n", "seed N"},
        {"no screen size", "glimmer-recording 1\nseed 5\nlevel 1\nscreen 0 960\n", "screen"},
        {"a flag that is not 0 or 1", head + "frame 0.016 0.016 2 10 20 0 0 0 0\nend 1\n", "expected \"frame"},
        {"a frame too long", head + "frame 5 0.016 1 10 20 0 0 0 0\nend 1\n", "out of range"},
        {"a number with junk", head + "frame 0.016x 0.016 1 10 20 0 0 0 0\nend 1\n", "expected \"frame"},
        {"a wheel that is not a number", head + "frame 0.016 0.016 1 10 20 0 0 0 0 0 up\nend 1\n", "expected \"frame"},
        {"a field after the wheel", head + "frame 0.016 0.016 1 10 20 0 0 0 0 0 1 1\nend 1\n", "expected \"frame"},
        {"an unknown line", head + "pointer 1 2\nend 0\n", "unknown line"},
    };
    for (const Case& c : cases) {
        auto read = ParseFrameRecording(c.text, "r.rec");
        ASSERT_FALSE(read) << c.what;
        EXPECT_NE(read.ErrorMessage().find(c.message), std::string::npos) << c.what << ": " << read.ErrorMessage();
        // rfind with position 0 can only match at the very start, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(read.ErrorMessage().rfind("r.rec", 0), 0u) << c.what << ": names the file";
    }
    EXPECT_TRUE(ParseFrameRecording(head + frame + "end 1\n", "r.rec")) << "the well-formed base of the cases";
    EXPECT_FALSE(ReadFrameRecording("/nonexistent/dir/r.rec"));
}

// A number that is none (nan, inf) in any field of a frame is refused like one too big to read,
// naming the line: replayed, it would reach the clock or every raycast of the aim.
TEST(FrameRecording, ANumberThatIsNotFiniteIsRefusedNamingTheLine) {
    const std::string head = "glimmer-recording 1\nseed 5\nlevel 1\nscreen 540 960\n";
    const std::string good = "frame 0.016 0.016 1 10 20 0 0 0 0\n";
    // The fields of a frame that hold numbers: where each sits in a line with every field.
    const std::vector<std::pair<const char*, size_t>> fields = {
        {"delta", 1}, {"real time", 2}, {"x", 4}, {"y", 5}, {"wheel", 11}};
    // 1e400 is no special word, only too big for a double; it has to end in the same refusal as
    // the others.
    for (const std::string bad : {"nan", "inf", "-inf", "-nan", "infinity", "NAN", "1e400"}) {
        for (const auto& [field, at] : fields) {
            // A line with all eleven fields, the optional back key and wheel included, so that
            // position 11 exists to be replaced.
            std::vector<std::string> words = {"frame", "0.016", "0.032", "1", "10", "20", "0", "0", "0", "0", "0", "1"};
            words[at] = bad;
            std::string line;
            for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
            SCOPED_TRACE(line);
            auto read = ParseFrameRecording(head + good + line + "\n" + good + "end 3\n", "r.rec");
            EXPECT_FALSE(read) << field << " " << bad;
            if (read) continue;
            EXPECT_EQ(read.ErrorMessage().rfind("r.rec:6: ", 0), 0u) << read.ErrorMessage();
        }
    }
    auto read = ParseFrameRecording(head + "frame 0.016 0.016 1 nan nan 0 0 0 0\nend 1\n", "r.rec");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.ErrorMessage(), "r.rec:5: \"nan\" is not a finite number");
    // 3.4e38 lies just below the largest float, about 3.4028e38, so this is close to the far edge
    // of what a coordinate can hold.
    EXPECT_TRUE(ParseFrameRecording(head + good + "frame 0.016 0.032 1 -1e30 3.4e38 0 0 0 0 0 -2.5\nend 2\n", "r.rec"))
        << "finite numbers, however far off the screen, are read";
}

}  // namespace
}  // namespace Tolva::Platform
