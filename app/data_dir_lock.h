#pragma once
// One game per data folder: an exclusive lock on <dir>/paintline.lock held for the run, so two
// instances cannot overwrite each other's progress. The lock goes with the process (a killed game
// never leaves the folder locked).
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
    // known). Unavailable: no lock file can be made there (the folder cannot be written; the
    // store then keeps nothing anyway); `why` says so.
    Result Acquire(const std::string& dir, std::string& holder, std::string& why);

private:
    int fd_ = -1;
};

}  // namespace app
