# pl_module(name dir DEPS <public deps> PRIVATE_DEPS <deps kept out of dependants' compiles>)
# Every folder is a module whose sources are found by glob, so adding a file needs no CMake edit.
# Modules are object libraries: every object file reaches the program, because component types
# register themselves from static initialisers that an archive link would drop.

set(PAINTLINE_MODULES "" CACHE INTERNAL "")

function(pl_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS "${dir}/*.h")
  if(NOT srcs)
    # Header-only for now: keep the target so dependants can name it.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE paintline_options ${ARG_DEPS})
  else()
    add_library(${name} OBJECT ${srcs} ${hdrs})
    target_link_libraries(${name} PUBLIC paintline_options ${ARG_DEPS})
    if(ARG_PRIVATE_DEPS)
      target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
  endif()
  set(PAINTLINE_MODULES ${PAINTLINE_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# Links the objects of every module, and through them their third-party libraries.
function(pl_link_all target)
  target_link_libraries(${target} PRIVATE ${PAINTLINE_MODULES})
endfunction()

# Links only the engine's modules: engine tests do not need (or wait for) the game.
function(pl_link_engine target)
  set(libs "")
  foreach(m IN LISTS PAINTLINE_MODULES)
    if(m MATCHES "^engine_")
      list(APPEND libs ${m})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()
