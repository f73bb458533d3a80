// The game killed with SIGKILL while it writes its progress, its files then
// damaged in each way the store recovers from, and the game started again.
// Every committed value must be there: every write that had returned, when the
// file survived the kill (even on a disk that refuses writes at the restart);
// every value up to the last save, when the file itself was lost and its
// backup had to serve; or, with the file and its backup both gone, an empty
// store and a log line that says so.
//
// The game is the stand-in of PrefsTestGame.cpp: the App with its real store,
// written every frame through IPreferences and saved on every focus loss.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/PrefsTestGame.h"
#include "platform/prefs/PrefsTestSupport.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;
namespace Game = Testing::PrefsTestGame;

// A run that prints nothing for this long has hung (a full run takes well under a second).
constexpr int SILENCE_LIMIT_MS = 60'000;

enum class Disk { Writable, ReadOnly, Full };

// One run of the stand-in game, its output on a pipe and its input on another.
class GameRun {
public:
    GameRun(const std::string& mode, const std::string& dataDir, Disk disk) {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return;
        }
        // Everything the child needs is made before the fork.
        std::vector<std::string> args = {PREFS_TEST_GAME, mode, dataDir};
        if (disk == Disk::ReadOnly) args.emplace_back("--player");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        rlimit full{};
        ::getrlimit(RLIMIT_FSIZE, &full);
        full.rlim_cur = 0;

        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
            if (disk == Disk::Full) {
                ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
                ::setrlimit(RLIMIT_FSIZE, &full);
            }
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        _out = out[0];
        _in = in[1];
        if (_pid < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    }
    ~GameRun() {
        if (_pid > 0) {
            Kill();
            Wait();
        }
        if (_out >= 0) ::close(_out);
        if (_in >= 0) ::close(_in);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The next line printed that is not a log line; nullopt once the output ends.
    std::optional<std::string> NextLine() {
        while (true) {
            size_t end = _buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                if (line.starts_with("log ")) {
                    _log.push_back(line.substr(4));
                    continue;
                }
                return line;
            }
            if (_out < 0) return std::nullopt;
            pollfd wait{_out, POLLIN, 0};
            int ready = ::poll(&wait, 1, SILENCE_LIMIT_MS);
            if (ready == 0) {
                ADD_FAILURE() << "the game printed nothing for " << SILENCE_LIMIT_MS << " ms";
                return std::nullopt;
            }
            char chunk[4096];
            ssize_t n = ready < 0 ? -1 : ::read(_out, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(_out);
                _out = -1;
                continue;
            }
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // Reads up to and including the line `wanted`; false when the output ended first.
    bool ReadUntil(const std::string& wanted, const std::function<void(const std::string&)>& each = {}) {
        while (auto line = NextLine()) {
            if (*line == wanted) return true;
            if (each) each(*line);
        }
        return false;
    }

    void Send(const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(::write(_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        ::close(_in);
        _in = -1;
    }
    void Kill() { ::kill(_pid, SIGKILL); }
    // The wait status.
    int Wait() {
        int status = 0;
        if (_pid > 0 && ::waitpid(_pid, &status, 0) == _pid) _pid = -1;
        return status;
    }
    // Gives a run started on a full disk the space back.
    void FreeDisk() {
        rlimit normal{};
        ::getrlimit(RLIMIT_FSIZE, &normal);
        EXPECT_EQ(::prlimit(_pid, RLIMIT_FSIZE, &normal, nullptr), 0) << std::strerror(errno);
    }

    bool LogContains(const std::string& text) const {
        for (const std::string& line : _log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& line : _log) text += line + "\n";
        return text;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _in = -1;
    std::string _buffer;
    std::vector<std::string> _log;
};

int NumberAfter(const std::string& line, const std::string& word) {
    return line.starts_with(word + " ") ? std::stoi(line.substr(word.size() + 1)) : -1;
}

// How far a killed run had got by its own account.
struct Killed {
    int lastSet = 0;    // every write of this frame had returned
    int lastSaved = 0;  // a save after this frame's writes had returned
};

// Plays in a fresh data folder until it has saved twice and written killAfter frames, then kills it.
Killed PlayAndKill(const std::string& dataDir, int killAfter) {
    Killed k;
    GameRun run("play", dataDir, Disk::Writable);
    auto note = [&k](const std::string& line) {
        k.lastSet = std::max(k.lastSet, NumberAfter(line, "set"));
        k.lastSaved = std::max(k.lastSaved, NumberAfter(line, "saved"));
    };
    while (auto line = run.NextLine()) {
        note(*line);
        if (k.lastSet >= killAfter && k.lastSaved >= 2 * Game::SAVE_EVERY) break;
    }
    run.Kill();
    int status = run.Wait();
    // Lines still in the pipe were printed before the kill landed.
    while (auto line = run.NextLine()) note(*line);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game ended by itself (status " << status << ")\n" << run.LogText();
    EXPECT_GE(k.lastSaved, 2 * Game::SAVE_EVERY) << run.LogText();
    return k;
}

// What a restarted game reports.
struct Report {
    Game::Progress progress;
    std::string appStarts;  // "" when absent
    int adKeys = -1;
};

Report ReadReport(GameRun& run) {
    Report r;
    bool ready = run.ReadUntil("ready", [&r](const std::string& line) {
        if (line.starts_with("value ")) {
            size_t space = line.find(' ', 6);
            std::string key = line.substr(6, space - 6);
            std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == Game::APP_STARTS)
                r.appStarts = value;
            else
                r.progress.values[key] = value;
        } else if (int marker = NumberAfter(line, "marker"); marker >= 0) {
            r.progress.markers.insert(marker);
        } else if (int ads = NumberAfter(line, "ad-keys"); ads >= 0) {
            r.adKeys = ads;
        }
    });
    EXPECT_TRUE(ready) << "the restarted game never got ready\n" << run.LogText();
    return r;
}

std::string Describe(const Game::Progress& p) {
    std::string text;
    for (const auto& [key, value] : p.values) text += key + "=" + value + " ";
    for (int marker : p.markers) text += "marker" + std::to_string(marker) + " ";
    return text;
}

// The report holds some frame F's first writes on top of every earlier frame
// (all of F's when wholeFrame), with lowest <= F <= highest.
void ExpectProgress(const Report& r, int lowest, int highest, bool wholeFrame) {
    EXPECT_EQ(r.adKeys, Game::AD_KEY_COUNT);
    EXPECT_EQ(r.appStarts, "1") << "the start of the killed run was committed before its first save";
    auto level = r.progress.values.find(Game::LEVEL);
    ASSERT_NE(level, r.progress.values.end()) << "no progress at all";
    int frame = std::stoi(level->second);
    EXPECT_GE(frame, lowest) << "a committed frame is missing";
    EXPECT_LE(frame, highest);
    bool fits = false;
    for (int steps = wholeFrame ? Game::STEPS : 1; steps <= Game::STEPS && !fits; ++steps)
        fits = r.progress == Game::Expected(frame, steps);
    EXPECT_TRUE(fits) << "not the state after some of frame " << frame << "'s writes: " << Describe(r.progress);
}

// Runs the -wal into the database file, as the next open would: the damage
// then hits a file that holds everything committed.
void FoldWal(const std::string& path) {
    Testing::RunSql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_FALSE(fs::exists(path + "-wal")) << "the last connection closing removes the -wal";
}

enum class Expect {
    EveryWrite,   // every write that returned before the kill
    UpToTheSave,  // every value up to the last save (the backup's), a whole frame
    Nothing,      // an empty store
};

struct KillCase {
    std::string name;
    std::function<void(const std::string& path)> afterKill;  // given the path of prefs.db
    Expect expect;
    std::vector<std::string> logLines;  // each in some log line of the restart
    Disk restartDisk = Disk::Writable;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases = {
        {"killed only", [](const std::string&) {}, Expect::EveryWrite, {}},
        {"file gone", [](const std::string& path) { Testing::RemoveWithSideFiles(path); }, Expect::UpToTheSave,
         {"is missing", "restored from backup"}},
        {"file and backup gone",
         [](const std::string& path) {
             Testing::RemoveWithSideFiles(path);
             Testing::RemoveWithSideFiles(path + ".bak");
         },
         Expect::Nothing, {"start empty: there is neither"}},
        {"read-only disk at the restart", [](const std::string&) {}, Expect::EveryWrite,
         {"cannot be written", "shown read-only"}, Disk::ReadOnly},
        {"full disk at the restart", [](const std::string&) {}, Expect::EveryWrite, {"retried at"}, Disk::Full},
    };
    for (const Testing::FileDamage& damage : Testing::FileDamages(Game::VOLUME))
        cases.push_back({damage.name,
                         [damage](const std::string& path) {
                             FoldWal(path);
                             damage.damage(path);
                         },
                         Expect::UpToTheSave,
                         {"is damaged", damage.reason, "restored from backup"}});
    return cases;
}

class PrefsKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(PrefsKill, TheRestartedGameFindsEveryCommittedValue) {
    const KillCase& c = GetParam();
    Testing::TempFolder folder;
    ::chmod(folder.pPath().c_str(), 0755);  // the player passes through when the restart runs as them
    std::string dataDir = folder.File("data");
    std::string path = dataDir + "/prefs.db";
    // A different moment in the frame for every case.
    int killAfter = 60 + 13 * static_cast<int>(c.name.size());
    Killed killed = PlayAndKill(dataDir, killAfter);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(c.afterKill(path));

    std::unique_ptr<Testing::Unwritable> readOnly;
    if (c.restartDisk == Disk::ReadOnly) {
        readOnly = std::make_unique<Testing::Unwritable>(dataDir, Testing::Unwritable::FolderAndFiles);
        if (!readOnly->pApplied()) GTEST_SKIP() << "no way to take the write permission away on this machine";
    }
    GameRun restart("report", dataDir, c.restartDisk);
    Report report = ReadReport(restart);
    SCOPED_TRACE("killed after frame " + std::to_string(killed.lastSet) + ", saved after frame " +
                 std::to_string(killed.lastSaved) + "; restart log:\n" + restart.LogText());
    switch (c.expect) {
        case Expect::EveryWrite: ExpectProgress(report, killed.lastSet, killed.lastSet + 1, false); break;
        case Expect::UpToTheSave: ExpectProgress(report, killed.lastSaved, killed.lastSet + 1, true); break;
        case Expect::Nothing:
            EXPECT_TRUE(report.progress.values.empty()) << Describe(report.progress);
            EXPECT_TRUE(report.progress.markers.empty());
            EXPECT_EQ(report.adKeys, 0);
            EXPECT_EQ(report.appStarts, "");
            break;
    }
    for (const std::string& line : c.logLines) EXPECT_TRUE(restart.LogContains(line)) << "no log line with: " << line;
    if (c.expect != Expect::Nothing) {
        EXPECT_FALSE(restart.LogContains("start empty"));
    }

    if (c.restartDisk == Disk::Writable) {
        restart.CloseInput();
        EXPECT_EQ(restart.Wait(), 0);
        return;
    }
    // The disk takes writes again while the game runs: its next save stores the start it counted.
    if (readOnly) readOnly->Lift();
    if (c.restartDisk == Disk::Full) restart.FreeDisk();
    restart.Send("save");
    EXPECT_TRUE(restart.ReadUntil("saved"));
    restart.CloseInput();
    EXPECT_EQ(restart.Wait(), 0);

    GameRun again("report", dataDir, Disk::Writable);
    Report after = ReadReport(again);
    EXPECT_TRUE(after.progress == report.progress) << Describe(after.progress) << "\n" << again.LogText();
    EXPECT_EQ(after.appStarts, "2") << "the start counted on the unwritable disk was stored\n" << again.LogText();
    again.CloseInput();
    EXPECT_EQ(again.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Preferences, PrefsKill, ::testing::ValuesIn(KillCases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

}  // namespace
}  // namespace Tolva::Platform
