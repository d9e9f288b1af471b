#pragma once
// The executable and shared libraries mapped into this process, each with the addresses its
// segments take, its load offset and its GNU build id (from its ELF note), so that an address
// can be written as module + offset, which the matching build's debug information turns back
// into function, file and line.
//
// Reading the list walks the loader's tables (not async-signal-safe): it is read ahead, at
// start-up, into storage the caller owns; looking an address up in it is plain reading and may
// run in a signal handler.

#include <cstddef>
#include <cstdint>

namespace eng::os {

struct LoadedModule {
    static constexpr size_t kPathSize = 256;
    static constexpr size_t kBuildIdSize = 64;  // hex digits; GNU ids are 40

    uintptr_t start = 0, end = 0;         // the lowest and past-the-highest address of its segments
    uintptr_t bias = 0;                   // runtime address minus the address in the file
    char path[kPathSize] = {};            // as the loader names it; the executable's own path
    char buildId[kBuildIdSize + 1] = {};  // lowercase hex; empty when it has none
};

// Fills `out` with up to `capacity` modules; returns how many. Nothing in the browser build.
size_t ReadLoadedModules(LoadedModule* out, size_t capacity);

// The module whose segments hold `address`, or null. Async-signal-safe.
const LoadedModule* ModuleAt(const LoadedModule* modules, size_t count, uintptr_t address);

// The last part of a module's path ("spinhole" for "/usr/games/spinhole").
const char* ModuleName(const LoadedModule& module);

}  // namespace eng::os
