#include "engine/core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/text_escape.h"

namespace engine {
namespace {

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
        why = errno == ENXIO ? "it is a pipe (FIFO), not a regular file" : std::strerror(errno);
        return -1;
    }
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
    std::FILE* f = ::fdopen(fd, use == FileUse::Read ? "r" : use == FileUse::Write ? "w" : "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

bool OutputFile::Open(const std::string& path, FileUse use, std::string& why) {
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
        if (std::fclose(file_) != 0 && !failed_)
            Fail(errno);
        file_ = nullptr;
    }
}

}  // namespace engine
