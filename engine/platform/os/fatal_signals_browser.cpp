// The browser has no signals worth handling: WebAssembly traps end the program outright, and
// there is no stack to walk. std::terminate is the only way a report gets written there.
#include <signal.h>

#include <cstdlib>

#include "engine/platform/os/fatal_signals.h"

namespace eng::os {

void InstallFatalSignalHandlers(FatalSignalHandler) {}

const char* FatalSignalName(int) {
    return "signal";
}

int AbortSignal() {
    return SIGABRT;
}

void PassOnToPreviousHandler(const FatalSignal&) {}

void EndWithDefaultAction(int number) {
    std::_Exit(128 + number);
}

int RunCuttable(void (*part)(void* context), void* context) {
    part(context);
    return 0;
}

void CutRunningPart(int) {}

int CaptureBacktrace(void**, int) {
    return -1;
}

void PrepareBacktrace() {}

long CurrentThreadId() {
    return 1;  // the page's one thread
}

}  // namespace eng::os
