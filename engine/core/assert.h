#pragma once
// Programmer errors: promises of the code itself (a handle that must be set, an index in range),
// never something content, a preference file or a player can cause; those are reported and
// survived instead. Test builds (PAINTLINE_ASSERTS=1: the dev and ci presets) check them and stop
// with file and line; the optimised builds compile them out.

#if defined(PAINTLINE_ASSERTS) && PAINTLINE_ASSERTS
#define PL_ASSERT(condition, message)   \
    ((condition) ? static_cast<void>(0) \
                 : ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define PL_ASSERT(condition, message) static_cast<void>(0)
#endif

namespace engine::detail {

// Writes "file:line: assertion failed: condition (message)" to standard error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace engine::detail
