#pragma once
// One game per data folder: an exclusive lock on the folder itself held for the run, so two
// instances cannot overwrite each other's progress. The lock goes with the process (a killed game
// never leaves the folder locked). <dir>/paintline.lock only names the holder's pid: deleting or
// renaming it lets no second game in.
#include <string>

namespace app {

class DataDirLock {
public:
    static constexpr const char* kFileName = "paintline.lock";

    enum class Result { Locked, InUse, Unavailable };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of `dir`. InUse: another process holds it (`holder` names its pid when
    // known). Unavailable: `dir` is not a folder that can be locked (missing, a link, no right to
    // open it); `why` says so. No lock, no game: both mean the run must not start.
    Result Acquire(const std::string& dir, std::string& holder, std::string& why);

private:
    void WriteHolder();
    static void ReadHolder(const std::string& dir, std::string& holder);

    int fd_ = -1;     // the folder, locked
    int pidFd_ = -1;  // the pid file, kept open for the run
};

}  // namespace app
