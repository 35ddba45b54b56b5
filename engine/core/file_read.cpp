/*
 * Reads a whole file into a string under a byte limit, checked against the reported size and again
 * while reading; on any failure `out` is left empty.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/outside_file.h"

namespace engine {

bool ReadFileCapped(const std::string& path, std::size_t maxBytes, std::string& out,
                    std::string& why) {
    out.clear();
    // Only regular files: a FIFO or a device would block or never end.
    const int fd = OpenOutsideFile(path, FileUse::Read, why);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Taken before close(), which may overwrite errno.
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Refuses before reserving memory; a file of exactly maxBytes passes.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        why =
            fmt::format("it holds {} bytes, more than the limit of {} bytes", st.st_size, maxBytes);
        return false;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so retrying loses nothing.
            if (errno == EINTR)
                continue;
            why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        // The file may have grown since fstat. With a limit of 100000, 65536 bytes fit, but 40000
        // more would make 105536 and fail before the append.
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
