/*
 * Tells whether an output path would land on one of the names in kOwnedFiles, comparing resolved
 * paths first and then the files themselves.
 */
#include "app/outputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// Links and ".." resolved as far as the path exists; never throws.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : out;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    // Device and inode together identify a file; a path that cannot be stat'ed matches nothing, so
    // two missing files are told apart by name alone.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string OwnedFileNamed(const std::string& path, const std::string& dataDir) {
    if (path.empty())
        return {};
    const fs::path output = Resolved(path);
    const fs::path folder = Resolved(dataDir);
    for (const char* name : kOwnedFiles) {
        const fs::path owned = folder / name;
        if (output == owned || SameFile(path, owned))
            return name;
    }
    return {};
}

}  // namespace app
