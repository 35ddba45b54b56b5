/*
 * Runs a program as a child process and turns what it leaves behind into lists of strings that
 * tests can compare directly. Spawn starts the child with its output going to files, and Wait
 * collects its status, killing it if it takes too long; a started process needs that Wait to be
 * reaped. The other functions read a run's output or its data directory and drop or normalise what
 * would differ between equal runs.
 */
#include "replay/replay_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/prefs/prefs.h"
#include "support/run_program.h"

namespace replay_test {

using testing_support::Lines;
using testing_support::ReadFile;

TempDir::TempDir(const std::string& prefix) : path(testing_support::MakeTempDir(prefix)) {}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath) {
    // execvp wants writable char pointers, so the arguments are copied into strings that stay
    // unchanged while argv points into them.
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // putenv keeps the pointer it is given instead of copying, so these strings must live until
    // the exec.
    std::vector<std::string> envText = env;
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    if (out < 0 || err < 0)
        _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    for (auto& e : envText)
        putenv(e.data());
    execvp(program.c_str(), argv.data());
    // Reached only when the exec fails, so a missing program shows up as status 127 from Wait, not
    // as -1 from Spawn.
    _exit(127);
}

int Wait(pid_t pid, double seconds) {
    int status = 0;
    const bool ended = WaitFor(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        // This wait blocks, so the killed child is reaped before returning.
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::vector<std::string> LevelLines(const std::string& out) {
    std::vector<std::string> levels;
    for (const std::string& line : Lines(out))
        if (line.rfind("level ", 0) == 0)
            levels.push_back(line);
    return levels;
}

std::vector<std::string> AnalyticsEvents(const std::string& dataDir) {
    const std::string key = "\"time\":\"";
    std::vector<std::string> events;
    for (std::string line : Lines(ReadFile(dataDir + "/analytics.jsonl"))) {
        // Cuts from the key through the quote and comma that close its value:
        // {"time":"T","event":"E"} becomes {"event":"E"}. A line without the key is kept whole.
        if (const auto at = line.find(key); at != std::string::npos) {
            const auto end = line.find("\",", at + key.size());
            if (end != std::string::npos)
                line.erase(at, end + 2 - at);
        }
        events.push_back(line);
    }
    return events;
}

std::vector<std::string> StoredPrefs(const std::string& dataDir) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / engine::Prefs::kFileName))
        return out;
    auto prefs = engine::Prefs::Open(dataDir);
    for (const engine::PrefKey& k : prefs->Keys()) {
        switch (k.kind) {
            case engine::PrefKind::Int:
                out.push_back(k.key + " int " + std::to_string(prefs->GetInt(k.key)));
                break;
            case engine::PrefKind::Float: {
                char num[32];
                // Without a precision, to_chars writes the shortest text that reads back as the
                // same float, so unequal values never look alike.
                auto r = std::to_chars(num, num + sizeof num, prefs->GetFloat(k.key));
                out.push_back(k.key + " float " + std::string(num, r.ptr));
                break;
            }
            case engine::PrefKind::String:
                out.push_back(k.key + " string " + prefs->GetString(k.key));
                break;
        }
    }
    return out;
}

bool StartsWith(const std::vector<std::string>& all, const std::vector<std::string>& prefix) {
    // The size check comes first because std::equal would otherwise read past the end of a shorter
    // list.
    return prefix.size() <= all.size() && std::equal(prefix.begin(), prefix.end(), all.begin());
}

}  // namespace replay_test
