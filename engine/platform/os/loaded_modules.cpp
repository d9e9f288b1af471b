/*
 * Finds the module holding an address by a plain scan of the caller's list, and cuts a module's
 * path to its last part, allocating nothing.
 */
#include "engine/platform/os/loaded_modules.h"

namespace eng::os {

const LoadedModule* ModuleAt(const LoadedModule* modules, size_t count, uintptr_t address) {
    for (size_t i = 0; i < count; ++i)
        if (address >= modules[i].start && address < modules[i].end) return &modules[i];
    return nullptr;
}

const char* ModuleName(const LoadedModule& module) {
    // A path without a slash comes back whole.
    const char* name = module.path;
    for (const char* c = module.path; *c; ++c)
        if (*c == '/') name = c + 1;
    return name;
}

}  // namespace eng::os
