#pragma once
// Locks that keep copies of the game on one data folder (two windows, a window and the
// simulator, two browser tabs) from reading and writing a shared file at the same moment.
// Whoever reads a file, merges what it holds and writes it back does so while holding the
// lock, so no copy writes over what another one saved in between.
//
// The executable puts in the lock that works across processes (engine/platform/os/
// native_file_locks.h); until it does, the holds cost nothing and guard nothing, which is
// what a single process in tests needs. Holds are re-entrant on one thread.

#include <functional>
#include <string>

namespace eng {

class FileLocks {
public:
    virtual ~FileLocks() = default;
    // Blocks until this thread holds the lock named by the lock file `path` (created when
    // missing). A lock that cannot be taken (no folder, a read-only one) is passed over: the
    // work then runs as it would without copies beside it, and its own writes say why they
    // fail.
    virtual void Lock(const std::string& path) = 0;
    virtual void Unlock(const std::string& path) = 0;
    // Runs `work` while this copy holds the lock `path`: here at once, between Lock and
    // Unlock. Where the lock can only be had later (the browser's, which answers
    // asynchronously: engine/platform/os/deferred_file_locks.h) the work is kept and run, in
    // the order it came, once the lock is held; so `work` must own what it touches.
    virtual void RunLocked(const std::string& path, std::function<void()> work);
};

// The process's locks; `locks` must outlive every hold. Null: back to the empty ones.
void SetFileLocks(FileLocks* locks);

// Holds the lock `path` for its life; an empty path holds nothing (files kept in memory).
class FileLockHold {
public:
    explicit FileLockHold(std::string path);
    ~FileLockHold();
    FileLockHold(const FileLockHold&) = delete;
    FileLockHold& operator=(const FileLockHold&) = delete;

private:
    std::string path_;
    FileLocks* locks_;
};

// The process's locks' RunLocked: for work that must see the shared file as it is under the
// lock (an append that rotates the file), wherever the lock comes from.
void RunUnderFileLock(const std::string& path, std::function<void()> work);

// The lock of the save files and settings of the data folder `dataDir` ("<dataDir>/saves.lock").
std::string SavesLockPath(const std::string& dataDir);

}  // namespace eng
