// The page is one process (emscripten gives it a fixed pid) that can ask nothing of others:
// another tab's files are never taken for a gone writer's. What it knows of the other tabs
// the page tells it: their copy locks (web/index.html).
#include <emscripten.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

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

namespace {

// The ids of the tabs that held their copy lock when this one started (the page asks the
// browser's locks before the game starts), one a line.
std::vector<std::string> LiveCopies() {
    const char* given = emscripten_run_script_string(
        "(Array.isArray(Module.spinholeLiveCopies) ? Module.spinholeLiveCopies : []).join('\\n')");
    std::vector<std::string> ids;
    std::string id;
    for (const char* c = given ? given : "";; ++c) {
        if (*c == '\n' || *c == '\0') {
            if (!id.empty()) ids.push_back(id);
            id.clear();
            if (*c == '\0') break;
        } else {
            id += *c;
        }
    }
    return ids;
}

}  // namespace

bool HeldByLiveCopy(const std::string& path) {
    static const std::vector<std::string> live = LiveCopies();
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const std::string& id : live) {
        const size_t at = name.find(id);  // "crash-pending-<id>.txt"
        if (at != std::string::npos && at > 0 && name[at - 1] == '-' &&
            name.compare(at + id.size(), 1, ".") == 0)
            return true;
    }
    return false;
}

}  // namespace eng::os
