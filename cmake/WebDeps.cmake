# The libraries of the web build, under the same target names as the desktop build's packages, so that
# the modules link the same way. scripts/build-web-deps builds them into build/web-deps/prefix; the
# header-only libraries (nlohmann/json, CLI11, stb) come from Debian's headers, linked into the build
# tree one folder at a time (the whole of /usr/include holds the desktop's C library).
set(CHICANE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The web libraries")
if(NOT EXISTS "${CHICANE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The web libraries are missing from ${CHICANE_WEB_DEPS}: run scripts/build-web-deps")
endif()
set(hosthdr "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${hosthdr}")
foreach(d nlohmann CLI stb)
  if(NOT EXISTS "${hosthdr}/${d}")
    file(CREATE_LINK "/usr/include/${d}" "${hosthdr}/${d}" SYMBOLIC)
  endif()
endforeach()

function(chicane_web_lib name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEFS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${L_INCLUDES})
  target_link_libraries(${name} INTERFACE ${L_LIBS})
  target_compile_definitions(${name} INTERFACE ${L_DEFS})
  target_link_options(${name} INTERFACE ${L_OPTIONS})
endfunction()

set(p "${CHICANE_WEB_DEPS}")
chicane_web_lib(SDL2::SDL2 INCLUDES ${p}/include/SDL2 LIBS ${p}/lib/libSDL2.a)
chicane_web_lib(nlohmann_json::nlohmann_json INCLUDES ${hosthdr})
chicane_web_lib(CLI11::CLI11 INCLUDES ${hosthdr})
chicane_web_lib(SQLite::SQLite3 INCLUDES ${p}/include LIBS ${p}/lib/libsqlite3.a)
chicane_web_lib(Threads::Threads)
chicane_web_lib(PkgConfig::IMGUI INCLUDES ${p}/include/imgui LIBS ${p}/lib/libimgui.a DEFS IMGUI_IMPL_OPENGL_ES3)
# WebGL 2 is the GL of the web build: GLES 3.0 headers from emscripten itself.
chicane_web_lib(PkgConfig::EPOXY OPTIONS -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
# Emscripten's own OpenAL plays through Web Audio.
chicane_web_lib(PkgConfig::OPENAL OPTIONS -lopenal)
add_library(chicane_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/deps/stb/stb.c")
target_include_directories(chicane_web_stb SYSTEM PUBLIC ${hosthdr}/stb)
add_library(PkgConfig::STB ALIAS chicane_web_stb)
add_library(chicane_bullet INTERFACE)
target_include_directories(chicane_bullet SYSTEM INTERFACE ${p}/include/bullet)
target_link_libraries(chicane_bullet INTERFACE
  ${p}/lib/libBulletDynamics.a ${p}/lib/libBulletCollision.a ${p}/lib/libLinearMath.a)

# The game catches exceptions (command-line parsing, JSON content). Emscripten's JavaScript-based
# exceptions, not WebAssembly's own: with the latter the browser's frame loop, which leaves the stack
# of the run in place by throwing past it, would run that stack's destructors instead.
set(CHICANE_WEB_EH -fexceptions)
add_compile_options(${CHICANE_WEB_EH})
add_link_options(${CHICANE_WEB_EH})
# The content generator runs at build time under Node.js, on the real file system.
# (Compiled synchronously: Node 20 has fetch, which the loader would try on a file path and fail.)
set(CHICANE_WEB_TOOL_OPTIONS -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
# Emscripten's compiler is clang: the desktop's g++-only warning switch is unknown to it, and two of
# clang's own warnings flag code that g++ (the desktop's compiler, where warnings are checked) accepts.
list(REMOVE_ITEM CHICANE_WARNINGS -Wno-restrict)
list(APPEND CHICANE_WARNINGS -Wno-unused-private-field -Wno-potentially-evaluated-expression)
# Standard headers that emscripten's C++ library lacks.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
