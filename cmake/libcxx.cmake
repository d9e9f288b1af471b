# The clang build against LLVM's libc++, the standard library the browser build runs on, so
# that the whole suite meets its behaviour natively. Debian's GoogleTest, fmt and Google
# Benchmark are built for libstdc++: GoogleTest is built here from its sources
# (/usr/src/googletest), fmt is used header-only, and the benchmarks are left out.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SPINHOLE_LIBCXX needs clang (the clang preset uses clang++-14)")
endif()
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
# libc++'s own checks (an index past the end, front() of an empty container) abort with a
# message: undefined behaviour that libstdc++ would let pass fails a test here. The deeper
# debug mode (_LIBCPP_DEBUG=1) needs a libc++ built for it; Debian's crashes in it.
add_compile_definitions($<$<COMPILE_LANGUAGE:CXX>:_LIBCPP_DEBUG=0>)
add_link_options(-stdlib=libc++)
set(SPINHOLE_BENCH OFF CACHE BOOL "" FORCE)

find_path(SPINHOLE_FMT_INCLUDE_DIR fmt/format.h REQUIRED)
add_library(spinhole_fmt_header_only INTERFACE)
target_include_directories(spinhole_fmt_header_only SYSTEM INTERFACE "${SPINHOLE_FMT_INCLUDE_DIR}")
target_compile_definitions(spinhole_fmt_header_only INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS spinhole_fmt_header_only)

# Built once the tests are wanted (SPINHOLE_TESTS), in place of find_package(GTest).
macro(spinhole_googletest_from_source)
    set(SPINHOLE_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
        "GoogleTest's sources (Debian package googletest), built for libc++")
    if(NOT EXISTS "${SPINHOLE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "no GoogleTest sources in ${SPINHOLE_GOOGLETEST_SOURCE_DIR} (apt-get install googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    # It names its targets GTest::gtest and GTest::gmock, as the installed package does.
    add_subdirectory("${SPINHOLE_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endmacro()
