// The page is one process (emscripten gives it a fixed pid) that can ask nothing of others:
// another tab's files are never taken for a gone writer's.
#include <unistd.h>

#include "engine/platform/os/process.h"

namespace eng::os {

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}

unsigned long long ProcessStartTime(long) {
    return 0;
}

bool ProcessIsGone(long) {
    return false;
}

}  // namespace eng::os
