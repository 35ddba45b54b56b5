#pragma once
// Size-class free lists for blocks made and freed in play (routine frames, tween records).
// Blocks are carved from chunks that are never returned, so a warm pool never reaches the heap.
#include <cstddef>
#include <cstdint>

namespace engine {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    // Makes sure `count` blocks of `size` are ready without growing later.
    static void Reserve(std::size_t size, std::size_t count);
    // Chunks taken from the heap so far; a steady frame must not change it.
    static std::uint64_t ChunkAllocations();
};

}  // namespace engine
