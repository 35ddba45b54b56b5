# The web build (emscripten): the same module graph and targets as the desktop, with the
# third-party libraries taken from build/web-deps/ (made by scripts/web) instead of the system.
# Each imported name below stands where the desktop build's find_package / pkg-config target does.
if(NOT PAINTLINE_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DPAINTLINE_WEB_DEPS=<folder made by scripts/web>")
endif()
set(_deps "${PAINTLINE_WEB_DEPS}")
set(_prefix "${_deps}/prefix")
foreach(f "${_prefix}/lib/libSDL2.a" "${_prefix}/lib/libBulletDynamics.a" "${_prefix}/lib/libsqlite3.a"
          "${_deps}/include/glm" "${_deps}/include/stb")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "web build: ${f} is missing (scripts/web builds it)")
  endif()
endforeach()

function(_pl_web_lib name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFS}")
  endif()
endfunction()

# Header-only libraries come through a private folder of links; /usr/include itself would put
# glibc's headers in front of emscripten's.
_pl_web_lib(glm::glm INCLUDES "${_deps}/include")
_pl_web_lib(fmt::fmt INCLUDES "${_deps}/include" DEFS FMT_HEADER_ONLY=1)
_pl_web_lib(spdlog::spdlog INCLUDES "${_deps}/include" LIBS fmt::fmt DEFS SPDLOG_HEADER_ONLY=1
  SPDLOG_FMT_EXTERNAL=1)
_pl_web_lib(nlohmann_json::nlohmann_json INCLUDES "${_deps}/include")
_pl_web_lib(Threads::Threads)  # one thread: nothing to link
_pl_web_lib(SQLite::SQLite3 INCLUDES "${_prefix}/include" LIBS "${_prefix}/lib/libsqlite3.a")
_pl_web_lib(SDL2::SDL2 INCLUDES "${_prefix}/include/SDL2" LIBS "${_prefix}/lib/libSDL2.a")
_pl_web_lib(PkgConfig::BULLET INCLUDES "${_prefix}/include/bullet"
  LIBS "${_prefix}/lib/libBulletDynamics.a;${_prefix}/lib/libBulletCollision.a;${_prefix}/lib/libLinearMath.a")
_pl_web_lib(PkgConfig::EPOXY)  # WebGL 2 comes with the link flags below

# stb's implementations: Debian ships them built only for the host.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/web/stb_impl.c" CONTENT "#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_image_write.h>
")
add_library(pl_web_stb STATIC "${CMAKE_BINARY_DIR}/web/stb_impl.c")
target_include_directories(pl_web_stb PUBLIC "${_deps}/include/stb")
target_compile_options(pl_web_stb PRIVATE -O2 -w)
_pl_web_lib(PkgConfig::STB INCLUDES "${_deps}/include/stb" LIBS pl_web_stb)

# Every first-party source: exceptions on (the content readers use them), and the standard
# library's missing C++20 pieces (engine/core/std_compat.h).
# clang 14 warns at every coroutine that it found the experimental traits (std_compat.h).
target_compile_options(paintline_options INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/engine/core/std_compat.h")
target_link_options(paintline_options INTERFACE -fexceptions)
target_compile_definitions(paintline_options INTERFACE PAINTLINE_WEB=1)

# The program as the page loads it: paintline.js + .wasm, and the content and font in .data.
function(pl_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lnodefs.js
    "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ENV\",\"IDBFS\",\"NODEFS\",\"addRunDependency\",\"removeRunDependency\"]"
    "SHELL:-sEXPORTED_FUNCTIONS=[\"_main\",\"_paintline_web_set_hidden\",\"_paintline_web_game_seconds\",\"_paintline_web_flush_recording\"]"
    -sEXIT_RUNTIME=1
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web_library.js")
  # The .data file is written at link time: a content edit must link again.
  file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/engine/platform/web_library.js" ${_content})
endfunction()
