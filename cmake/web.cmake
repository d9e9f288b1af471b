# The browser build (emscripten): WebGL2 through SDL2's emscripten port, OpenAL through
# emscripten's own, no threads. Debian's header-only libraries are reached through a small
# folder of links, never -I/usr/include, whose native system headers would shadow
# emscripten's. SDL2 comes from the folder scripts/web-sdl2 installs (SPINHOLE_WEB_SDL2).

set(SPINHOLE_WEB_SDL2 "" CACHE PATH "Install prefix of SDL2 built with emscripten")
if(NOT EXISTS "${SPINHOLE_WEB_SDL2}/lib/libSDL2.a")
    message(FATAL_ERROR "SPINHOLE_WEB_SDL2 must name an emscripten SDL2 install (scripts/web-sdl2)")
endif()

set(SPINHOLE_TESTS OFF CACHE BOOL "" FORCE)
set(SPINHOLE_BENCH OFF CACHE BOOL "" FORCE)

set(links "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${links}")
foreach(dir nlohmann fmt glm)
    if(NOT EXISTS "${links}/${dir}")
        file(CREATE_LINK "/usr/include/${dir}" "${links}/${dir}" SYMBOLIC)
    endif()
endforeach()
if(NOT EXISTS "${links}/stb")
    file(CREATE_LINK "/usr/include/stb" "${links}/stb" SYMBOLIC)
endif()

add_library(web_header_only INTERFACE)
target_include_directories(web_header_only SYSTEM INTERFACE "${links}")
add_library(nlohmann_json::nlohmann_json ALIAS web_header_only)
add_library(glm::glm ALIAS web_header_only)
add_library(web_fmt INTERFACE)
target_link_libraries(web_fmt INTERFACE web_header_only)
target_compile_definitions(web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS web_fmt)
add_library(Threads::Threads INTERFACE IMPORTED)
set(STB_INCLUDE_DIR "${links}/stb")

add_library(PkgConfig::SDL2 STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
    IMPORTED_LOCATION "${SPINHOLE_WEB_SDL2}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SPINHOLE_WEB_SDL2}/include/SDL2")
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
# The renderer uses WebGL2's core only: no extension is switched on at start (each one asked
# for costs the browser a round of checks while the page opens).
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS
    "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0")

# The game's timed routines and the dispatcher catch exceptions; WebAssembly's own
# exception handling keeps that cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Optimised across the whole program at link time, and with more of the small engine
# functions inlined than clang's default (the browser's compiler inlines few of them itself):
# the simulator quicker, for a larger download (bench/README.md). Tried and left out, each
# measured against this in turns: -msimd128 and -mnontrapping-fptoint (no quicker, 40-50 KB
# more), -O2 (the same), -Os (twice as slow), -mbulk-memory (does not link without threads),
# wasm-opt -O4, whole-program devirtualisation and a fixed initial memory (none quicker), and
# a higher inlining threshold (quicker once warm, slower from a fresh page: more to compile).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    add_compile_options(-flto "SHELL:-mllvm -inline-threshold=600")
    add_link_options(-flto "-Wl,-mllvm,-inline-threshold=600")
endif()
add_compile_options(-Wno-deprecated-experimental-coroutine)
