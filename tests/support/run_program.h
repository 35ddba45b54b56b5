#pragma once
// Runs the paintline program as a child process and captures its output and exit status.
#include <cstdio>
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

}  // namespace testing_support
