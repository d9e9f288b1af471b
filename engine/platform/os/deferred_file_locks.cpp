#include "engine/platform/os/deferred_file_locks.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/file_lock.h"

namespace eng::os {
namespace {

class DeferredFileLocks final : public FileLocks {
public:
    void Lock(const std::string&) override {}
    void Unlock(const std::string&) override {}

    void RunLocked(const std::string&, std::function<void()> work) override {
        if (held > 0) {
            work();
            ran.push_back(std::move(work));
            return;
        }
        kept.push_back(std::move(work));
        if (workKept) workKept();
    }

    std::deque<std::function<void()>> kept;
    std::deque<std::function<void()>> ran;  // until the platform says whether it was stored
    int held = 0;
    void (*workKept)() = nullptr;
};

DeferredFileLocks& Locks() {
    static DeferredFileLocks locks;
    return locks;
}

}  // namespace

void InstallDeferredFileLocks(void (*workKept)()) {
    Locks().kept.clear();
    Locks().ran.clear();
    Locks().workKept = workKept;
    SetFileLocks(&Locks());
}

size_t DeferredLockWorkWaiting() {
    return Locks().kept.size();
}

void DeferredLockWorkStored(bool stored) {
    DeferredFileLocks& locks = Locks();
    if (!stored) {
        // Before what was kept since, in the order it first ran.
        while (!locks.ran.empty()) {
            locks.kept.push_front(std::move(locks.ran.back()));
            locks.ran.pop_back();
        }
    }
    locks.ran.clear();
}

DeferredLocksHeld::DeferredLocksHeld() {
    DeferredFileLocks& locks = Locks();
    ++locks.held;
    // One at a time, taken off first: the work may ask for more (it then runs at once).
    try {
        while (!locks.kept.empty()) {
            std::function<void()> work = std::move(locks.kept.front());
            locks.kept.pop_front();
            work();
            locks.ran.push_back(std::move(work));
        }
    } catch (...) {
        --locks.held;  // no destructor runs for a constructor that throws
        throw;
    }
}

DeferredLocksHeld::~DeferredLocksHeld() {
    --Locks().held;
}

}  // namespace eng::os
