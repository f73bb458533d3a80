/*
 * Runs glimmer-bot as a child process and turns its JSON lines into a win rate, a median and a
 * proposed bubble quantity. Start writes the level into a fresh temporary folder and spawns the
 * first run; Poll then drains the pipe, hands whole lines to ReadLine, and at end of input
 * EndOfRun either spawns the second run or publishes the outcome. _pid, _fd and _phase say where
 * the estimate stands. Stop resets the descriptor, the phase and the folder, but not the process,
 * so a live child has to be reaped before it is called.
 */
#include "editor/BotEstimate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/Format.h"
#include "platform/log/Log.h"

// POSIX leaves this declaration to the program. Spawn passes it on so that the bot inherits the
// editor's environment.
extern char** environ;

namespace Tolva::Glimmer::Editor {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

namespace {

// With 99 bubbles a level the generator keeps is won or lost well before the cannon runs dry.
constexpr int FULL_QUANTITY = 99;

}  // namespace

// /proc/self/exe is Linux's link to the running executable, so the result does not depend on the
// working directory. An empty string makes Start refuse.
std::string BotNextToThisProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path bot = self.parent_path() / "glimmer-bot";
    return fs::is_regular_file(bot, ec) ? bot.string() : "";
}

std::optional<int> ProposeQuantity(std::vector<int> winningShots, int tries, double targetWinRate) {
    // The small epsilon keeps a product that lands a hair above a whole number from being rounded
    // up by one. With 50 tries and a target of 0.7, 35 wins are needed.
    const int needed = static_cast<int>(std::ceil(targetWinRate * tries - 1e-9));
    if (tries <= 0 || needed > static_cast<int>(winningShots.size())) return std::nullopt;
    if (needed <= 0) return 1;
    std::sort(winningShots.begin(), winningShots.end());
    // The needed-th smallest count is the smallest quantity that covers that many wins. With shots
    // {12, 9, 20}, 4 tries and a target of 0.5, needed is 2 and the answer is 12: the tries won in
    // 9 and 12 shots both fit.
    return winningShots[static_cast<size_t>(needed - 1)];
}

BotEstimate::~BotEstimate() { Cancel(); }

// Cancels before touching any state, because the old child and its folder are still described by
// the fields reset here. A failure comes back in the Status, not in _error, and the previous
// outcome is gone by then.
Status BotEstimate::Start(const BoardData& level, const BotEstimateSettings& settings) {
    Cancel();
    _settings = settings;
    _outcome.reset();
    _error.clear();
    _partial = {};
    _winningShots.clear();
    if (_settings.bot.empty()) return Status::Fail("glimmer-bot is not beside this program: build it");
    std::string pattern = (fs::temp_directory_path() / "glimmer-editor-bot-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) return Status::Fail("cannot make a folder for the bot's level");
    _folder = pattern;
    _levelFile = _folder / Format("level_{0}.json", _settings.number);
    std::ofstream(_levelFile, std::ios::binary) << ToLevelFileText(level);
    _phase = 1;
    Status started = Spawn(false);
    if (!started) Cancel();
    return started;
}

Status BotEstimate::Spawn(bool full) {
    std::vector<std::string> args = {_settings.bot,   "play",   "--level", _levelFile.string(),
                                     "--number",     std::to_string(_settings.number),
                                     "--seed",       std::to_string(_settings.seed),
                                     "--tries",      std::to_string(_settings.tries)};
    if (full) {
        args.push_back("--quantity");
        args.push_back(std::to_string(FULL_QUANTITY));
    }
    // argv points into the strings of args, so args must not change between here and posix_spawn.
    // The closing null is how the child finds the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipes[2];
    if (pipe(pipes) != 0) return Status::Fail("cannot open a pipe to the bot");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (_folder / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the child in the order added: the write end is already copied to stdout,
    // so both original descriptors can go.
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    posix_spawn_file_actions_addclose(&actions, pipes[1]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or read would never report end of input
    // after the bot exits.
    close(pipes[1]);
    if (spawned != 0) {
        close(pipes[0]);
        return Status::Fail(Format("cannot start {0}", _settings.bot));
    }
    // Without O_NONBLOCK the read in Poll would hold up the frame until the bot printed something.
    fcntl(pipes[0], F_SETFL, fcntl(pipes[0], F_GETFL) | O_NONBLOCK);
    _pid = pid;
    _fd = pipes[0];
    _pending.clear();
    _triesRead = 0;
    _summaryRead = false;
    return Status::Ok();
}

void BotEstimate::ReadLine(const std::string& line) {
    // With exceptions switched off, text that is not JSON comes back as a discarded value and the
    // line is skipped.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;
    if (j.contains("try")) {
        ++_triesRead;
        // Shots count in the second run only, where the quantity is 99; the figures of the summary
        // line are taken from the first run.
        if (_phase == 2 && j.value("result", "") == "Win") _winningShots.push_back(j.value("shots", 0));
        return;
    }
    if (j.contains("tries") && _phase == 1) {
        _partial.tries = j.value("tries", 0);
        _partial.wins = j.value("wins", 0);
        _partial.winRate = j.value("winRate", 0.0);
        if (j.contains("shotsToWin") && j["shotsToWin"].is_object())
            _partial.medianShotsToWin = j["shotsToWin"].value("p50", 0.0);
    }
    if (j.contains("tries")) _summaryRead = true;
}

void BotEstimate::Poll() {
    if (_pid <= 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(_fd, buffer, sizeof buffer);
        if (n > 0) {
            _pending.append(buffer, static_cast<size_t>(n));
            // A read can end in the middle of a line. The complete lines are consumed and the
            // remainder waits in _pending for the next bytes.
            for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
                ReadLine(_pending.substr(0, end));
                _pending.erase(0, end + 1);
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;  // nothing more for now
        EndOfRun();  // the bot closed its end: it has finished
        return;
    }
}

void BotEstimate::EndOfRun() {
    close(_fd);
    _fd = -1;
    int status = 0;
    // Reaps the child and fetches its exit status. _pid is cleared right after, so Cancel cannot
    // signal a process that is already gone.
    waitpid(_pid, &status, 0);
    _pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !_summaryRead) {
        std::ifstream err(_folder / "stderr.txt");
        std::string first;
        std::getline(err, first);
        _error = Format("glimmer-bot stopped without a result{0}{1}", first.empty() ? "" : ": ", first);
        Log::Error("Editor: " + _error);
        Stop();
        return;
    }
    if (_phase == 1) {
        _phase = 2;
        // The second run reuses the folder and level file, which is why Stop is not called between
        // the runs.
        if (Status s = Spawn(true); !s) {
            _error = s.ErrorMessage();
            Stop();
        }
        return;
    }
    _partial.proposedQuantity = ProposeQuantity(_winningShots, _settings.tries, _settings.targetWinRate);
    _outcome = _partial;
    Stop();
}

void BotEstimate::WaitForEnd() {
    while (_pid > 0) {
        // Rebuilt on each pass, since _fd changes when the second run starts.
        pollfd p{_fd, POLLIN, 0};
        ::poll(&p, 1, 1000);
        Poll();
    }
}

float BotEstimate::pProgress() const {
    if (_outcome) return 1;
    if (_settings.tries <= 0) return 0;
    // Both runs share one scale: with 50 tries, 10 lines into the second run give (50 + 10) / 100
    // = 0.6.
    const int done = (_phase == 2 ? _settings.tries : 0) + _triesRead;
    return std::clamp(static_cast<float>(done) / static_cast<float>(2 * _settings.tries), 0.0f, 1.0f);
}

void BotEstimate::Cancel() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        // Waits until the child has really ended, so it leaves no zombie and its folder can be
        // removed.
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    Stop();
}

// May be called repeatedly: a closed descriptor is -1 and a removed folder is an empty path.
// Removal reports through ec instead of throwing, which matters because the destructor comes here
// through Cancel.
void BotEstimate::Stop() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
    _phase = 0;
    if (!_folder.empty()) {
        std::error_code ec;
        fs::remove_all(_folder, ec);
        _folder.clear();
    }
}

}  // namespace Tolva::Glimmer::Editor
