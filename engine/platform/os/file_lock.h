#pragma once
// A file held under an exclusive advisory lock (flock) for as long as its holder keeps it
// open, so that copies of the game sharing a folder can tell a live copy's file from one
// its copy left behind: the kernel drops the lock when the holder's process ends, however it
// ends. The lock is on the open file, so it goes with the process (a crash or a kill frees
// it) and never with another descriptor of the same file.
//
// Both ways in check after locking that the name still leads to the locked file: whoever
// takes a left file over removes or renames it while holding its lock, so the one who locks
// it next finds the name gone (or another file under it) and lets it be.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/os/file_io.h"  // RenameNoReplace

namespace eng::os {

class LockedFile {
public:
    // Creates `path` (it must not exist), empty, and locks it; nullopt when it cannot, with
    // errno EEXIST when the name is taken (or was taken away again while it was locked).
    static std::optional<LockedFile> CreateNew(const std::string& path);
    // Locks the plain file at `path` if nobody holds it; nullopt when another process holds
    // it, it is gone, or it is not a plain file. Never blocks.
    static std::optional<LockedFile> TryLockLeftOver(const std::string& path);

    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile();

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The file's size now; -1 when it cannot be read.
    long long size() const;
    // Its time of last change (seconds since 1970).
    long long modifiedTime() const;
    // Up to `size` bytes from `offset`; -1 when they cannot be read.
    long long ReadAt(uint64_t offset, char* buffer, size_t size) const;

    // Removes the name while the lock is still held, then lets go.
    bool RemoveAndRelease();
    // Renames it to `to`, never over an existing file, while the lock is held; the lock
    // stays (it follows the file).
    bool RenameNoReplace(const std::string& to);
    // Lets go of the file and its lock.
    void Release();

private:
    LockedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

}  // namespace eng::os
