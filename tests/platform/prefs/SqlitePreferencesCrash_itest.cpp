// A process killed with SIGKILL right after a Set must not lose that Set: every
// write is committed before Set returns. A child process writes in a loop and
// reports each value once its Set has returned; the parent kills it mid-loop
// and checks the reopened store holds the last reported value or the one after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Platform {
namespace {

// Writes counter and label, then reports the counter on the pipe; never returns.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd) {
    auto opened = SqlitePreferences::Open(path);
    if (!opened) _exit(2);
    SqlitePreferences& store = *opened.Value();
    for (int i = 1; i < 100'000'000; ++i) {
        store.SetInt("counter", i);
        store.SetString("label", "value-" + std::to_string(i));
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(4);
}

// Reads one reported value; false at the end of the pipe.
bool ReadReport(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::read(fd, out + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST(PreferencesCrash, ASetThatReturnedSurvivesSigkill) {
    for (int killAfter : {1, 300, 3000}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported writes");
        Testing::TempFolder folder;
        std::string path = folder.File("prefs.db");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);

        int last = 0;
        int value = 0;
        while (last < killAfter && ReadReport(fds[0], value)) last = value;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Reports already in the pipe were confirmed before the kill landed.
        while (ReadReport(fds[0], value)) last = value;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (status " << status << ")";
        ASSERT_GE(last, killAfter);

        ScopedLogCapture cap;
        auto reopened = SqlitePreferences::Open(path);
        ASSERT_TRUE(reopened.pOk()) << reopened.ErrorMessage();
        const SqlitePreferences& store = *reopened.Value();
        int counter = store.GetInt("counter");
        std::string label = store.GetString("label");
        EXPECT_TRUE(counter == last || counter == last + 1) << "counter " << counter << ", last reported " << last;
        // The label is written after the counter, so it may be one behind it, never ahead.
        bool labelFits = label == "value-" + std::to_string(counter) ||
                         (counter == last + 1 && label == "value-" + std::to_string(last));
        EXPECT_TRUE(labelFits) << "label '" << label << "', counter " << counter;
        EXPECT_FALSE(cap->Contains("damaged")) << "a killed writer leaves a sound file";
    }
}

}  // namespace
}  // namespace Tolva::Platform
