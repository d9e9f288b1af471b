/*
 * Routes file locking through one process-wide atomic pointer, which starts at a do-nothing
 * implementation and is never null.
 */
#include "engine/core/file_lock.h"

#include <atomic>
#include <utility>

namespace eng {
namespace {

class NoLocks final : public FileLocks {
public:
    void Lock(const std::string&) override {}
    void Unlock(const std::string&) override {}
};

NoLocks noLocks;
std::atomic<FileLocks*> currentLocks{&noLocks};

}  // namespace

void FileLocks::RunLocked(const std::string& path, std::function<void()> work) {
    struct Held {
        FileLocks& locks;
        const std::string& path;
        ~Held() { locks.Unlock(path); }
    };
    Lock(path);
    // Made only after Lock returns: a Lock that throws is not unlocked, while work that throws
    // still releases the lock.
    const Held held{*this, path};
    work();
}

void SetFileLocks(FileLocks* locks) {
    currentLocks.store(locks ? locks : &noLocks);
}

// Keeps the pointer it locked through, so a SetFileLocks during the hold cannot send Unlock to a
// different object.
FileLockHold::FileLockHold(std::string path) : path_(std::move(path)), locks_(currentLocks.load()) {
    if (!path_.empty()) locks_->Lock(path_);
}

FileLockHold::~FileLockHold() {
    if (!path_.empty()) locks_->Unlock(path_);
}

void RunUnderFileLock(const std::string& path, std::function<void()> work) {
    currentLocks.load()->RunLocked(path, std::move(work));
}

std::string SavesLockPath(const std::string& dataDir) {
    // An empty result makes FileLockHold skip locking.
    return dataDir.empty() ? std::string() : dataDir + "/saves.lock";
}

}  // namespace eng
