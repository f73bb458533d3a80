// The log's minimum level is one for the whole process; a test capture sees every line whatever
// level an earlier test left, and leaves the level as it found it.
#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

constexpr LogLevel LEVELS[] = {LogLevel::Trace, LogLevel::Info, LogLevel::Warning, LogLevel::Error};

// Puts back the level this test found, whatever the test does to it.
class KeepLevel {
public:
    KeepLevel() : _level(Log::MinimumLevel()) {}
    ~KeepLevel() { Log::SetMinimumLevel(_level); }
    KeepLevel(const KeepLevel&) = delete;
    KeepLevel& operator=(const KeepLevel&) = delete;

private:
    LogLevel _level;
};

TEST(LogCapture, SeesEveryLevelWhateverWasLeftBeforeAndPutsThatLevelBack) {
    KeepLevel keep;
    for (LogLevel left : LEVELS) {
        SCOPED_TRACE(std::string("left at ") + std::string(ToText(left)));
        Log::SetMinimumLevel(left);  // as an App leaves it, from its settings
        {
            ScopedLogCapture cap;
            for (LogLevel level : LEVELS) Log::Write(level, "line at " + std::string(ToText(level)));
            for (LogLevel level : LEVELS)
                EXPECT_TRUE(cap->Contains("line at " + std::string(ToText(level)), level)) << ToText(level);
        }
        EXPECT_EQ(Log::MinimumLevel(), left);
    }
}

TEST(LogCapture, ALevelSetWhileCapturingHoldsUntilTheCaptureEndsEvenNested) {
    KeepLevel keep;
    Log::SetMinimumLevel(LogLevel::Info);
    {
        ScopedLogCapture outer;
        Log::SetMinimumLevel(LogLevel::Error);  // an App started inside the capture
        Log::Info("filtered as the App asked");
        Log::Error("kept");
        EXPECT_FALSE(outer->Contains("filtered as the App asked"));
        EXPECT_TRUE(outer->Contains("kept", LogLevel::Error));
        {
            ScopedLogCapture inner;
            Log::Trace("seen by both");
            EXPECT_TRUE(inner->Contains("seen by both", LogLevel::Trace));
            EXPECT_TRUE(outer->Contains("seen by both", LogLevel::Trace));
            Log::SetMinimumLevel(LogLevel::Warning);
        }
        EXPECT_EQ(Log::MinimumLevel(), LogLevel::Error) << "the inner capture put back what it found";
    }
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Info);
}

}  // namespace
}  // namespace Tolva::Platform
