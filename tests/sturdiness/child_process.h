#pragma once
// A program started in the background, with its output in files, that a test can signal and
// wait for (run_program.h runs one to its end).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace sturdiness {

class ChildProcess {
public:
    // Starts `program args...` with standard output and error going to the two files.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& outFile, const std::string& errFile) {
        pid_ = fork();
        if (pid_ == 0) {
            if (!std::freopen(outFile.c_str(), "w", stdout) ||
                !std::freopen(errFile.c_str(), "w", stderr))
                _exit(126);
            std::vector<std::string> copy = args;
            std::vector<char*> argv;
            std::string prog = program;
            argv.push_back(prog.data());
            for (auto& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(prog.c_str(), argv.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // True while the program runs; reaps it once it has ended.
    bool Running() {
        if (reaped_ || pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ = status;
            return false;
        }
        return true;
    }
    void Signal(int sig) {
        if (pid_ > 0 && !reaped_)
            kill(pid_, sig);
    }
    // Exit status, or 128 + the signal that ended it.
    int Wait() {
        if (!reaped_ && pid_ > 0) {
            while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace sturdiness
