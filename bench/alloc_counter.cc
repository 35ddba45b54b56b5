/*
 * Replaces the program's global operator new and delete so that heap use can be measured. The new
 * forms pass through Count, which raises one shared total and, while the trace is armed, files the
 * caller's stack in a fixed table of sites under a spin lock. Arming empties the table and
 * disarming keeps it for reading. DescribeSite then turns a kept stack into text, allocating as it
 * goes, so it belongs after disarming.
 */
#include "bench/alloc_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<std::uint64_t> gAllocations{0};

// The trace writes into fixed storage only: operator new must not reach the heap for it.
std::atomic<bool> gTraceArmed{false};
std::atomic<std::size_t> gTraced{0};
std::atomic<std::int64_t> gTag{0};
bench::AllocSite gSites[bench::kTracedSites];
std::atomic_flag gTraceLock = ATOMIC_FLAG_INIT;
// Set while this thread is inside the trace. An operator new reached from there is still counted
// but returns early; otherwise it could recurse or spin on the lock its own thread holds.
thread_local bool tInTrace = false;

void Count(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTraceArmed.load(std::memory_order_relaxed) || tInTrace)
        return;
    tInTrace = true;
    void* frames[bench::AllocSite::kDepth];
    // Stacks deeper than kDepth are cut to their innermost frames, so sites that differ only
    // further out merge into one.
    const int depth = ::backtrace(frames, bench::AllocSite::kDepth);
    while (gTraceLock.test_and_set(std::memory_order_acquire)) {
    }
    const std::size_t known = gTraced.load(std::memory_order_relaxed);
    bench::AllocSite* site = nullptr;
    for (std::size_t i = 0; i < known && !site; ++i)
        if (gSites[i].depth == depth && std::equal(frames, frames + depth, gSites[i].frames))
            site = &gSites[i];
    // With the table full, a new stack leaves `site` null and shows only in the total; known sites
    // keep counting.
    if (!site && known < bench::kTracedSites) {
        site = &gSites[known];
        *site = bench::AllocSite{};
        site->size = n;
        site->tag = gTag.load(std::memory_order_relaxed);
        site->depth = depth;
        std::copy(frames, frames + depth, site->frames);
        gTraced.store(known + 1, std::memory_order_relaxed);
    }
    if (site)
        ++site->count;
    gTraceLock.clear(std::memory_order_release);
    tInTrace = false;
}

void* Allocate(std::size_t n) {
    Count(n);
    // malloc(0) may return null, which the throwing forms would take for failure, so zero bytes
    // becomes one.
    return std::malloc(n ? n : 1);
}

}  // namespace

std::uint64_t bench::Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

void bench::TraceAllocations(bool armed) {
    if (armed) {
        // The first backtrace loads the unwinder (through malloc, not operator new); do it now.
        void* warm[2];
        ::backtrace(warm, 2);
        // Resetting the number of used slots is enough, because Count clears a slot before
        // refilling it.
        gTraced.store(0, std::memory_order_relaxed);
    }
    gTraceArmed.store(armed, std::memory_order_relaxed);
}

void bench::SetAllocationTag(std::int64_t tag) {
    gTag.store(tag, std::memory_order_relaxed);
}

std::size_t bench::TracedAllocations() {
    const std::size_t n = gTraced.load(std::memory_order_relaxed);
    return n < kTracedSites ? n : kTracedSites;
}

const bench::AllocSite& bench::TracedAllocation(std::size_t i) {
    // Refers into the live table: `i` must be below TracedAllocations(), and a later trace can
    // overwrite the entry.
    return gSites[i];
}

std::string bench::DescribeSite(const AllocSite& site, const char* stopAt) {
    std::string out;
    // Frame 0 is Count, 1 Allocate (or inlined), then operator new: start past our own frames.
    bool pastNew = false;
    for (int i = 0; i < site.depth; ++i) {
        Dl_info info{};
        const char* name = nullptr;
        char* demangled = nullptr;
        if (::dladdr(site.frames[i], &info) && info.dli_sname) {
            int status = 0;
            demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            // Names that do not demangle, such as plain C functions, are kept raw.
            name = status == 0 && demangled ? demangled : info.dli_sname;
        }
        const std::string text = name ? name : "";
        std::free(demangled);
        if (stopAt && text.find(stopAt) != std::string::npos)
            break;
        if (!pastNew) {
            if (text.rfind("operator new", 0) == 0)
                pastNew = true;
            continue;
        }
        char line[64];
        const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        const auto pc = reinterpret_cast<std::uintptr_t>(site.frames[i]);
        // The offset is relative to the module's load address: pc 0x401234 with base 0x400000
        // prints +0x1234.
        std::snprintf(line, sizeof line, "    #%d +0x%zx ", i, static_cast<std::size_t>(pc - base));
        out += line;
        out += text.empty() ? std::string(info.dli_fname ? info.dli_fname : "?") : text;
        out += '\n';
    }
    if (!pastNew)  // no names at all: print every frame as it stands
        for (int i = 0; i < site.depth; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "    #%d %p\n", i, site.frames[i]);
            out += line;
        }
    return out;
}

void* operator new(std::size_t n) {
    if (void* p = Allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    Count(n);
    const auto align = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 gives 35 / 16 * 16 = 32,
    // and 0 bytes gives 16.
    if (void* p = std::aligned_alloc(align, ((n ? n : 1) + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    // Forwards without calling Count, so an aligned array counts once.
    return operator new(n, a);
}
// Memory from malloc and aligned_alloc is both released by free, so the delete forms ignore size
// and alignment.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
