/*
 * Reads through one open descriptor, so the type test, the size test and the reads all concern the
 * same file even if the path is replaced meanwhile. A regular file over the cap is refused from
 * its size alone; the loop checks the cap again for devices, pipes and files that grow.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

bool ReadFileCapped(const std::string& path, std::size_t maxBytes, std::string& out,
                    std::string& why) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed and matches neither type, so the read loop alone decides.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "it is a directory";
        return false;
    }
    // Regular files say their size; devices and pipes are read until the cap.
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        why =
            fmt::format("it holds {} bytes, more than the limit of {} bytes", st.st_size, maxBytes);
        return false;
    }
    if (S_ISREG(st.st_mode))
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal that interrupts read before it delivers data is no error, so the read is
            // tried again.
            if (errno == EINTR)
                continue;
            // Taken before close, which may overwrite errno.
            why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        // Tested before the append, so out never exceeds the cap: with a cap of 10, 10 bytes pass
        // and an 11th fails.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            why = fmt::format("it holds more than the limit of {} bytes", maxBytes);
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
