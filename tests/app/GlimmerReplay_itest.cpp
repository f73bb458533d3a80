// The game's own --record and --replay: the replay prints the recording run's digest line, and a
// file that is not a whole recording is refused with exit 2 before anything runs. (The turns
// played through a recording are in tests/composition/RecordReplay_itest.cpp.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/prefs/PrefsTestSupport.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

std::string DigestLine(const std::string& output) {
    const size_t at = output.find("glimmer digest ");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

TEST(GlimmerReplay, TheReplayPrintsTheRecordingRunsDigestAndABrokenFileIsRefused) {
    Platform::Testing::TempFolder data;
    const std::string rec = data.File("run.rec");
    Testing::ChildProcess recording({GLIMMER_EXE, "--backend", "headless", "--level", "1", "--frames", "240",
                                     "--data-dir", data.File("d"), "--log-level", "error", "--record", rec,
                                     "--assets", GLIMMER_TEST_ASSET_ROOT});
    ASSERT_TRUE(recording.pStarted());
    ASSERT_EQ(recording.WaitForExit(60), 0) << recording.pOutput();
    const std::string recorded = DigestLine(recording.pOutput());
    ASSERT_NE(recorded.find("state WaitingForInput"), std::string::npos) << recording.pOutput();

    Testing::ChildProcess replay(
        {GLIMMER_EXE, "--replay", rec, "--log-level", "error", "--assets", GLIMMER_TEST_ASSET_ROOT});
    ASSERT_TRUE(replay.pStarted());
    ASSERT_EQ(replay.WaitForExit(60), 0) << replay.pOutput();
    EXPECT_EQ(DigestLine(replay.pOutput()), recorded);
    EXPECT_NE(replay.pOutput().find("240 frames"), std::string::npos) << replay.pOutput();

    // The same file cut short, as a run killed while writing leaves it.
    std::string whole = Platform::Testing::ReadBytes(rec);
    const std::string cut = data.File("cut.rec");
    std::ofstream(cut) << whole.substr(0, whole.size() / 2);
    Testing::ChildProcess refused({GLIMMER_EXE, "--replay", cut, "--log-level", "error"});
    ASSERT_TRUE(refused.pStarted());
    EXPECT_EQ(refused.WaitForExit(60), 2);
    EXPECT_EQ(DigestLine(refused.pOutput()), "") << "a refused replay ran";
}

}  // namespace
}  // namespace Tolva::Glimmer
