/*
 * Serves small blocks from seven free lists, one per power-of-two size, and passes larger requests
 * straight to the heap. Allocate pops the head of a list and Free pushes the block back, so the
 * block freed last is reused first. A list that runs dry is refilled by carving up a new chunk,
 * which Reserve can do ahead of time.
 */
#include "engine/core/frame_pool.h"

#include <array>
#include <new>

namespace engine {
namespace {

constexpr std::size_t kClasses = 7;  // 64 .. 4096 bytes
constexpr std::size_t kMinShift = 6;

// The link lies in the first bytes of the free block itself, so the lists need no storage of their
// own and Free overwrites what was there.
struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::array<FreeBlock*, kClasses> heads{};
    std::uint64_t chunks = 0;
};

Pools& P() {
    static Pools pools;
    return pools;
}

// Picks the smallest class that fits: 100 bytes skips 64 and lands in class 1 (128), while 4097
// gives -1 and means the heap.
int ClassOf(std::size_t size) {
    std::size_t block = std::size_t{1} << kMinShift;
    for (std::size_t c = 0; c < kClasses; ++c, block <<= 1)
        if (size <= block)
            return static_cast<int>(c);
    return -1;
}

// The chunk's address is not kept; only its blocks are, on the list. Class 1 with a count of 64
// takes 8192 bytes as one chunk.
void Grow(std::size_t cls, std::size_t count) {
    Pools& p = P();
    const std::size_t block = std::size_t{1} << (kMinShift + cls);
    auto* chunk = static_cast<unsigned char*>(::operator new(block* count));
    ++p.chunks;
    for (std::size_t i = 0; i < count; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
        b->next = p.heads[cls];
        p.heads[cls] = b;
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block goes to the heap, so a use after free is caught.
constexpr bool kBypass = true;
#else
constexpr bool kBypass = false;
#endif

void* FramePool::Allocate(std::size_t size) {
    if (kBypass)
        return ::operator new(size);
    int cls = ClassOf(size);
    if (cls < 0)
        return ::operator new(size);
    Pools& p = P();
    if (!p.heads[static_cast<std::size_t>(cls)])
        Grow(static_cast<std::size_t>(cls), 64);
    FreeBlock* b = p.heads[static_cast<std::size_t>(cls)];
    p.heads[static_cast<std::size_t>(cls)] = b->next;
    return b;
}

// A block carries no record of its class, so size must fall in the same class as the size given to
// Allocate; otherwise it joins the wrong list.
void FramePool::Free(void* ptr, std::size_t size) noexcept {
    if (!ptr)
        return;
    if (kBypass) {
        ::operator delete(ptr);
        return;
    }
    int cls = ClassOf(size);
    if (cls < 0) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = P();
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.heads[static_cast<std::size_t>(cls)];
    p.heads[static_cast<std::size_t>(cls)] = b;
}

void FramePool::Reserve(std::size_t size, std::size_t count) {
    if (kBypass)
        return;
    int cls = ClassOf(size);
    if (cls < 0)
        return;
    std::size_t have = 0;
    // Counting stops at count, so a long list costs no extra steps. With 10 blocks free and 64
    // wanted, one chunk of 54 is added.
    for (FreeBlock* b = P().heads[static_cast<std::size_t>(cls)]; b && have < count; b = b->next)
        ++have;
    if (have < count)
        Grow(static_cast<std::size_t>(cls), count - have);
}

std::uint64_t FramePool::ChunkAllocations() {
    return P().chunks;
}

}  // namespace engine
