/*
 * Opens files by path and writes output to them, reporting failures as text instead of throwing.
 * OpenOutsideFile does the checked open, OpenOutsideStream wraps its descriptor in a stdio stream,
 * and OutputFile keeps such a stream and stops writing after its first failure. WholeFile takes a
 * separate path: Open creates a temporary file, Write fills it and remembers the first error, and
 * Commit renames it over the target. Without a successful Commit, Discard removes the temporary
 * file, at the latest in the destructor.
 */
#include "engine/core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/text_escape.h"

namespace engine {
namespace {

// Compares device numbers, not paths, so a link or another node for the same device also counts.
bool IsDevNull(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

// Why a file of this type cannot serve `use`; null when it can.
const char* Refusal(int fd, const struct stat& st, FileUse use) {
    if (S_ISREG(st.st_mode))
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "it is a directory";
    // Tested before the pipe, socket and device answers because a terminal and /dev/null are
    // character devices too and would otherwise be refused as such. For reading they are still
    // refused.
    if (use != FileUse::Read && (IsDevNull(st) || ::isatty(fd) == 1))
        return nullptr;
    if (S_ISFIFO(st.st_mode))
        return "it is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(st.st_mode))
        return "it is a socket, not a regular file";
    return "it is a device, not a regular file";
}

}  // namespace

int OpenOutsideFile(const std::string& path, FileUse use, std::string& why) {
    // O_NONBLOCK lets a FIFO open for reading at once, so Refusal can turn it down; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= use == FileUse::Read ? O_RDONLY : O_WRONLY | O_CREAT;
    if (use == FileUse::Append)
        flags |= O_APPEND;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO with no reader refuses a non-blocking writer with ENXIO.
        why = errno == ENXIO    ? "it is a pipe (FIFO), not a regular file"
              : errno == EISDIR ? "it is a directory"
                                : std::strerror(errno);
        return -1;
    }
    // Asks the open descriptor, not the path, so the answer holds for the very file that will be
    // used even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (const char* refusal = Refusal(fd, st, use)) {
        why = refusal;
        ::close(fd);
        return -1;
    }
    // Truncated only once it is known to be a file of ours to write.
    if (use == FileUse::Write && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenOutsideStream(const std::string& path, FileUse use, std::string& why) {
    const int fd = OpenOutsideFile(path, use, why);
    if (fd < 0)
        return nullptr;
    // With fdopen, "w" does not truncate; OpenOutsideFile has already emptied a regular file.
    std::FILE* f = ::fdopen(fd, use == FileUse::Read ? "r" : use == FileUse::Write ? "w" : "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

bool OutputFile::Open(const std::string& path, FileUse use, std::string& why) {
    // Closing comes first: a failed close warns with the old path_, and sets failed_, which is
    // reset below for the new file.
    Close();
    file_ = OpenOutsideStream(path, use, why);
    path_ = path;
    failed_ = false;
    return file_ != nullptr;
}

bool OutputFile::Write(std::string_view bytes) {
    if (!file_ || failed_)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

void OutputFile::Fail(int error) {
    failed_ = true;
    const std::string message = "cannot write " + label_ + " " + Quote(path_) + ": " +
                                std::strerror(error) + "; nothing more is written to it";
    if (stderr_)
        std::fprintf(stderr, "paintline: warning: %s\n", message.c_str());
    else
        Log::Warning(message);
}

void OutputFile::Close() {
    if (file_) {
        // fclose can report a late write error; it is passed on only if no earlier failure has
        // already warned.
        if (std::fclose(file_) != 0 && !failed_)
            Fail(errno);
        file_ = nullptr;
    }
}

WholeFile::~WholeFile() {
    Discard();
}

bool WholeFile::Open(const std::string& path, std::string& why) {
    Discard();
    path_ = path;
    const std::size_t slash = path.rfind('/');
    // For "out/a.png" the slash is at 3 and nameAt is 4, which gives "out/.a.png.tmp-XXXXXX";
    // mkostemp then overwrites the X's in place, so temp_ holds the real name.
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // Hidden, beside the final file: the rename stays within one file system.
    temp_ = path.substr(0, nameAt) + "." + path.substr(nameAt) + ".tmp-XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        why = std::strerror(errno);
        temp_.clear();
        return false;
    }
    ::fchmod(fd_, 0644);  // as a plainly created file, not mkstemp's private 0600
    error_ = 0;
    return true;
}

void WholeFile::Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    // One write may take only part of the bytes, so the loop goes on from where it stopped. A
    // result of 0 is recorded as EIO rather than retried forever.
    while (fd_ >= 0 && error_ == 0 && size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool WholeFile::Commit(std::string& why) {
    if (fd_ < 0) {
        why = "it was not opened";
        return false;
    }
    // Exactly one branch closes the descriptor. An error from close counts as a failed write and
    // prevents the rename.
    if (error_ == 0 && ::close(fd_) != 0)
        error_ = errno;
    else if (error_ != 0)
        ::close(fd_);
    // Cleared before Discard can run, which would otherwise close the same number again.
    fd_ = -1;
    if (error_ == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0)
        error_ = errno;
    if (error_ != 0) {
        why = std::strerror(error_);
        Discard();
        return false;
    }
    // The temporary name is gone after the rename; forgetting it leaves Discard nothing to unlink.
    temp_.clear();
    return true;
}

void WholeFile::Discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace engine
