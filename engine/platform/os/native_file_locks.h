#pragma once
// The file locks that work between processes: an advisory lock (flock) on a lock file in
// the data folder, taken by every copy of the game around its read-merge-write of a shared
// file. Each thread holds its own open lock file, so two threads of one process exclude each
// other too; a thread already holding a lock takes it again at no cost.

#include "engine/core/file_lock.h"

namespace eng::os {

// Puts the process-wide lock in place (see eng::SetFileLocks); later calls change nothing.
void InstallNativeFileLocks();

}  // namespace eng::os
