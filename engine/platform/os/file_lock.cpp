#include "engine/platform/os/file_lock.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/platform/os/process.h"

namespace eng::os {
namespace {

// True when `path` still names the open file `fd`.
bool NameLeadsTo(const std::string& path, int fd) {
    struct stat named {
    }, open{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

std::optional<LockedFile> LockedFile::CreateNew(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    // Someone cleaning up may have taken the new, still empty file for a left one between
    // its creation and the lock: then the name is gone and the caller tries another.
    int failure = 0;
    if (::flock(fd, LOCK_EX) != 0)
        failure = errno;  // a file system without locks: no way to tell copies apart
    else if (!NameLeadsTo(path, fd))
        failure = EEXIST;
    if (failure != 0) {
        ::close(fd);
        if (failure != EEXIST) ::unlink(path.c_str());
        errno = failure;
        return std::nullopt;
    }
    return LockedFile(fd, path);
}

std::optional<LockedFile> LockedFile::TryLockLeftOver(const std::string& path) {
    if (HeldByLiveCopy(path)) return std::nullopt;  // a lock the file system cannot show
    // Non-blocking open: a pipe under the name must not hold the start up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !NameLeadsTo(path, fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return LockedFile(fd, path);
}

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LockedFile::~LockedFile() {
    Release();
}

long long LockedFile::size() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

long long LockedFile::modifiedTime() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<long long>(info.st_mtime) : 0;
}

bool LockedFile::RemoveAndRelease() {
    const bool removed = fd_ >= 0 && ::unlink(path_.c_str()) == 0;
    Release();
    return removed;
}

bool LockedFile::RenameNoReplace(const std::string& to) {
    if (fd_ < 0 || !os::RenameNoReplace(path_, to)) return false;
    path_ = to;
    return true;
}

long long LockedFile::ReadAt(uint64_t offset, char* buffer, size_t size) const {
    return fd_ >= 0 ? static_cast<long long>(::pread(fd_, buffer, size, static_cast<off_t>(offset)))
                    : -1;
}

void LockedFile::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace eng::os
