#pragma once
// Runs the paintline program as a child process and captures its output and exit status.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

ProgramResult RunProgram(const std::vector<std::string>& args);
// A fresh temporary folder under the build tree, removed by the caller if it cares.
std::string MakeTempDir(const std::string& prefix);
void WriteFile(const std::string& path, const std::string& text);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
std::vector<std::string> Lines(const std::string& text);
// Occurrences of `needle` in `text`.
int CountOf(const std::string& text, const std::string& needle);

// Sets (or, with no value, removes) an environment variable for the scope of a test; programs
// the test starts inherit it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace testing_support
