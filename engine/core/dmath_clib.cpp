// The C library's float trigonometry, answered by dmath for the whole program. Bullet steps the
// rotation of spinning bodies with sinf and cosf and measures angles with acosf and atan2f; on the
// desktop it is Debian's shared library, in the browser it is compiled from source against musl,
// and the two C libraries differ in the last bit, enough for a body to come to rest elsewhere.
// expf, logf and powf stay the C library's: glibc and musl share one implementation of them
// and agree bit for bit (two million inputs each), and Bullet's damping calls powf for every
// body in every step, where ours would cost the frame a tenth more.
// A program's own definitions take precedence over the C library's in both: the dynamic linker
// binds a shared library's calls to the program's symbols, and a static link takes these before
// the library's archive. Game code calls engine::dmath directly (the suite checks that it calls
// none of these).
//
// No header declares these here: the C library's headers mark them noexcept or throw() in their
// own way, which differs between libraries.
#include "engine/core/dmath.h"

extern "C" {

float sinf(float x) {
    return engine::dmath::sin(x);
}
float cosf(float x) {
    return engine::dmath::cos(x);
}
float tanf(float x) {
    return engine::dmath::tan(x);
}
void sincosf(float x, float* s, float* c) {
    *s = engine::dmath::sin(x);
    *c = engine::dmath::cos(x);
}
float asinf(float x) {
    return engine::dmath::asin(x);
}
float acosf(float x) {
    return engine::dmath::acos(x);
}
float atanf(float x) {
    return engine::dmath::atan(x);
}
float atan2f(float y, float x) {
    return engine::dmath::atan2(y, x);
}

}  // extern "C"
