// WebAssembly has no loader tables and no ELF notes: no modules to name.
#include "engine/platform/os/loaded_modules.h"

namespace eng::os {

size_t ReadLoadedModules(LoadedModule*, size_t) {
    return 0;
}

}  // namespace eng::os
