#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace app {

DataDirLock::~DataDirLock() {
    if (pidFd_ >= 0)
        ::close(pidFd_);
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& holder,
                                         std::string& why) {
    // The folder itself is locked: a second game cannot delete or replace it under the first
    // the way it could a file inside.
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        why = errno == ENOTDIR ? "it is not a folder" : std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            ReadHolder(dir, holder);
            return Result::InUse;
        }
        why = std::strerror(error);
        return Result::Unavailable;
    }
    WriteHolder();
    return Result::Locked;
}

// The holder's pid, for the message a second game prints; a file inside the folder, opened
// relative to the locked folder, never through a link, and never truncated unless it is a regular
// file of its own.
void DataDirLock::WriteHolder() {
    pidFd_ = ::openat(fd_, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (pidFd_ < 0)
        return;  // a read-only folder: only the message loses its pid
    struct stat st {};
    if (::fstat(pidFd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(pidFd_);
        pidFd_ = -1;
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(pidFd_, 0) == 0 && ::pwrite(pidFd_, pid.data(), pid.size(), 0) < 0) {
        // Only the message loses its pid.
    }
}

void DataDirLock::ReadHolder(const std::string& dir, std::string& holder) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    const int fd = ::openat(dirFd, kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(dirFd);
    if (fd < 0)
        return;
    struct stat st {};
    char text[32] = {};
    const ssize_t n =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, text, sizeof text - 1, 0) : 0;
    ::close(fd);
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        holder += text[i];
}

}  // namespace app
