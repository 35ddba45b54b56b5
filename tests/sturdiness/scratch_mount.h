#pragma once
// A small tmpfs of its own, for a disk that fills up or turns read-only under the game. Needs the
// right to mount (root); tests skip with a message when it is missing.
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace sturdiness {

class ScratchMount {
public:
    ScratchMount(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
        std::filesystem::create_directories(at_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~ScratchMount() {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return at_; }

    bool SetReadOnly(bool readOnly) {
        return ::mount(nullptr, at_.c_str(), nullptr,
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                       nullptr) == 0;
    }

    // Writes `file` until the disk is full; returns the bytes written.
    std::size_t Fill(const std::filesystem::path& file) const {
        std::FILE* f = std::fopen(file.c_str(), "w");
        if (!f)
            return 0;
        static const char block[4096] = {};
        std::size_t total = 0;
        std::setvbuf(f, nullptr, _IONBF, 0);
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block)
            total += sizeof block;
        // The last partial block: fill every byte that is left.
        while (std::fwrite(block, 1, 1, f) == 1)
            ++total;
        std::fclose(f);
        return total;
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace sturdiness
