// The file calls that differ in the browser build: one in-memory file system (emscripten's),
// one thread and no other process on it, no disk and no hard links. The page copies the data
// folder to lasting storage (engine/core/files.h, SetFileWrittenHook).
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "engine/platform/os/file_io.h"

namespace eng::os {

FolderFlush FlushFolder(const std::string&) {
    return FolderFlush::NoDisk;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    // Nobody else can come between the look and the rename.
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace eng::os
