#pragma once
// Held while a driver is set up or called into (GL shader compiles, SDL's video and sound
// drivers): what those keep allocated for the life of the process is not ours to free, so the
// leak checker of the sanitizer build does not count it. Nothing in other builds.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
#endif
};

}  // namespace engine
