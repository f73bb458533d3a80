#pragma once
// Runs a program as a child process with its stdout on a pipe, to wait for a line from it and
// to kill it.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace Tolva::Glimmer::Testing {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        _out = out[0];
    }
    ~ChildProcess() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool pStarted() const { return _pid > 0; }

    // Reads stdout until `line` has come, the child closed it, or the time is up.
    bool WaitForLine(const std::string& line, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (_output.find(line + "\n") == std::string::npos) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return false;
            char buffer[4096];
            ssize_t n = ::read(_out, buffer, sizeof buffer);
            if (n <= 0) return false;
            _output.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    // Waits for the child to end by itself: its exit status, or -1 when it did not exit in time.
    int WaitForExit(double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (_pid > 0 && !_reaped) {
            // Its output is read as it comes, so a full pipe never stops it.
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buffer[4096];
                ssize_t n = ::read(_out, buffer, sizeof buffer);
                if (n > 0) _output.append(buffer, static_cast<size_t>(n));
            }
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
        }
        return -1;
    }
    const std::string& pOutput() const { return _output; }

    // Sends the signal and waits for the child; true when the signal is what ended it.
    bool KillWith(int signal) {
        if (_pid <= 0 || ::kill(_pid, signal) != 0) return false;
        int status = 0;
        if (::waitpid(_pid, &status, 0) != _pid) return false;
        _reaped = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _output;
};

}  // namespace Tolva::Glimmer::Testing
