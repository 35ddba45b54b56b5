#pragma once
// Reading a whole outside file with a size cap, so /dev/zero or a giant file ends in a clear
// error instead of exhausting memory.
#include <cstddef>
#include <string>

namespace engine {

// Caps far above any real file of the kind (README states them).
inline constexpr std::size_t kMaxContentFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;

// Reads `path` into `out`; false with the reason (no path in it) in `why` when the file cannot
// be read, is a directory or holds more than `maxBytes`.
bool ReadFileCapped(const std::string& path, std::size_t maxBytes, std::string& out,
                    std::string& why);

}  // namespace engine
