#pragma once
// What the replay tests compare and how they run the program alongside other processes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace replay_test {

// A fresh temporary folder, removed when the test ends however it ends.
struct TempDir {
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string path;
};

// Starts `program` with `args`, standard output and error into the files, `env` ("NAME=value")
// added to this process's environment; the process id, or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath);
// Waits up to `seconds` for the process to end; its exit status (128 + signal when killed), or
// -1 after killing it for taking too long.
int Wait(pid_t pid, double seconds);
// Polls until `ready` holds or `seconds` pass; whether it held.
template <class F>
bool WaitFor(double seconds, F ready);
void SleepSeconds(double seconds);

// The "level N won|failed ..." lines of a run's output, in order.
std::vector<std::string> LevelLines(const std::string& out);
// analytics.jsonl of a data directory without the wall-clock times.
std::vector<std::string> AnalyticsEvents(const std::string& dataDir);
// Every stored preference of a data directory as "key kind value", in key order; floats exact.
std::vector<std::string> StoredPrefs(const std::string& dataDir);
// Whether `prefix` is the start of `all`.
bool StartsWith(const std::vector<std::string>& all, const std::vector<std::string>& prefix);

template <class F>
bool WaitFor(double seconds, F ready) {
    for (double waited = 0.0; waited < seconds; waited += 0.05) {
        if (ready())
            return true;
        SleepSeconds(0.05);
    }
    return ready();
}

}  // namespace replay_test
