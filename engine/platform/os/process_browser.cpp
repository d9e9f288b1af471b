// The page is one process (emscripten gives it a fixed pid) that can ask nothing of others:
// another tab's files are never taken for a gone writer's.
#include <emscripten.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/platform/os/process.h"

namespace eng::os {

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}

namespace {

// The page's id, kept to what a file name may hold; "" when it gives none that fits.
std::string PageCopyId() {
    const char* given = emscripten_run_script_string("String(Module.spinholeCopyId || '')");
    std::string id;
    for (const char* c = given ? given : ""; *c && id.size() < 32; ++c) {
        const bool fits = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                          (*c >= '0' && *c <= '9') || *c == '-';
        if (!fits) return {};
        id += *c;
    }
    return id;
}

std::string MakeCopyId() {
    std::string id = PageCopyId();
    if (id.empty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        id = "t" +
             std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    }
    return id;
}

}  // namespace

std::string CopyId() {
    static const std::string id = MakeCopyId();
    return id;
}

unsigned long long ProcessStartTime(long) {
    return 0;
}

bool ProcessIsGone(long) {
    return false;
}

}  // namespace eng::os
