#pragma once
// What the game uses of C++20 that an older standard library (emscripten's libc++ 13) lacks:
// <coroutine> under its experimental name, std::bit_cast, and the floating-point to_chars /
// from_chars (engine/core/float_chars.h, which writes the same text as libstdc++). The web build
// includes this header ahead of every source; elsewhere it adds nothing.
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <charconv>
#include <type_traits>

#if !__has_include(<coroutine>)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#define PL_COMPAT_COROUTINE 1
#endif

#include "engine/core/float_chars.h"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars)
inline to_chars_result to_chars(char* first, char* last, float value) {
    return engine::FloatToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return engine::FloatToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return engine::FloatToChars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return engine::FloatToChars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return engine::FloatToChars(first, last, static_cast<double>(value), fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return engine::FloatToChars(first, last, value, fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return engine::FloatFromChars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return engine::FloatFromChars(first, last, value, fmt);
}
#endif

}  // namespace std

#endif
