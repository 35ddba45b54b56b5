/*
 * Opens a lock file inside a folder, takes a non-blocking flock on it and keeps the descriptor in
 * fd_, because the lock lasts only while that descriptor stays open.
 */
#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace app {

DataDirLock::~DataDirLock() {
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& holder,
                                         std::string& why) {
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    // No O_TRUNC here: the file may belong to a running holder, and its pid must survive to be
    // read below.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Kept because the read-only retry overwrites errno; `why` then tells why the file could not
    // be opened for writing.
    const int createError = errno;
    if (fd_ < 0)
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder still locks
    if (fd_ < 0) {
        why = std::strerror(createError);
        return Result::Unavailable;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
            for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
                holder += text[i];
            ::close(fd_);
            fd_ = -1;
            return Result::InUse;
        }
        why = std::strerror(error);
        ::close(fd_);
        fd_ = -1;
        return Result::Unavailable;
    }
    // The holder's pid, for the message a second instance prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter pid would leave the tail of a longer old one.
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
        // Only the message loses its pid.
    }
    return Result::Locked;
}

}  // namespace app
