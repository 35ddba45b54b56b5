#pragma once
// Files the player names on the command line. They are opened without blocking (a FIFO must not
// hang the start) and only when they are what the use allows: inputs are regular files; outputs
// are regular files, a terminal or /dev/null. An output that fails later warns once, naming the
// file and the reason.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

enum class FileUse { Read, Write, Append };

// An open descriptor for `path`, or -1 with the reason (no path in it) in `why`.
int OpenOutsideFile(const std::string& path, FileUse use, std::string& why);
// The same as a stdio stream (buffered; "w" or "a" by `use`).
std::FILE* OpenOutsideStream(const std::string& path, FileUse use, std::string& why);

// An output stream with a name: the first failed write warns once (`label` and the file, e.g.
// "the sound log 'x.log'") and later writes are dropped.
class OutputFile {
public:
    explicit OutputFile(std::string label) : label_(std::move(label)) {}
    ~OutputFile() { Close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Open(const std::string& path, FileUse use, std::string& why);
    bool is_open() const { return file_ != nullptr; }
    // Writes and flushes (a killed run keeps what was written); false once a write has failed.
    bool Write(std::string_view bytes);
    // Warnings go to standard error instead of the log (the log file itself).
    void WarnOnStderr() { stderr_ = true; }
    bool failed() const { return failed_; }
    void Close();

private:
    void Fail(int error);

    std::string label_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool stderr_ = false;
};

// A file written whole or not at all: the bytes go to a temporary file beside it, which replaces
// `path` only once every byte is written and closed (a full disk leaves no broken file).
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool Open(const std::string& path, std::string& why);
    // Keeps the first failure for Commit.
    void Write(const void* data, std::size_t size);
    // Renames the finished file into place; false (the temporary removed) with the reason.
    bool Commit(std::string& why);

private:
    void Discard();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace engine
