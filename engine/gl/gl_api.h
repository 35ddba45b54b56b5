#pragma once
// Internal to engine/gl: the OpenGL entry points. libepoxy on the desktop; in the browser
// emscripten's WebGL 2 binding, which is OpenGL ES 3.0 with no extension the backend asks for.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}
inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}
#else
#include <epoxy/gl.h>
#endif
