/*
 * Thin wrappers over POSIX calls that hand back a plain result and leave errno to explain a
 * failure. Queries by path and by open descriptor share one conversion from struct stat to
 * EntryInfo. A FileHandle owns a single descriptor, with -1 for none: the open functions wrap
 * whatever open returned, so a failed open shows up through isOpen, and a move empties the source
 * so that the descriptor is closed once.
 */
#include "engine/platform/os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace eng::os {
namespace {

EntryInfo InfoFrom(const struct stat& info) {
    EntryInfo entry;
    const mode_t mode = info.st_mode;
    entry.kind = S_ISREG(mode)                    ? EntryKind::File
                 : S_ISDIR(mode)                  ? EntryKind::Folder
                 : S_ISCHR(mode) || S_ISBLK(mode) ? EntryKind::Device
                 : S_ISFIFO(mode)                 ? EntryKind::Pipe
                 : S_ISSOCK(mode)                 ? EntryKind::Socket
                                                  : EntryKind::Other;
    entry.size = static_cast<uint64_t>(info.st_size);
    entry.modifiedTime = static_cast<long long>(info.st_mtime);
    return entry;
}

}  // namespace

std::optional<EntryInfo> InfoAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return InfoFrom(info);
}

std::optional<EntryInfo> InfoOfName(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return InfoFrom(info);
}

FileHandle FileHandle::OpenToRead(const std::string& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

FileHandle FileHandle::CreateNew(const std::string& path) {
    // O_EXCL makes the existence check and the creation one step, and a symbolic link at the path
    // fails it even when it leads nowhere.
    return FileHandle(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
}

FileHandle FileHandle::OpenToAppend(const std::string& path) {
    // O_APPEND sends each write to the file's current end, wherever earlier reads left the
    // position.
    return FileHandle(
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    const int saved = errno;  // a caller may still be about to say why something failed
    Close();
    errno = saved;
}

std::optional<EntryInfo> FileHandle::Info() const {
    struct stat info {};
    if (fd_ < 0) {
        errno = EBADF;
        return std::nullopt;
    }
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return InfoFrom(info);
}

long long FileHandle::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

long long FileHandle::ReadAt(uint64_t offset, char* buffer, size_t size) const {
    for (;;) {
        // pread leaves the file position alone, so these reads can be mixed with Read without
        // disturbing it.
        const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

size_t FileHandle::WriteAll(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no error, so an old errno would otherwise pass for this write's.
            if (n == 0) errno = 0;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

bool FileHandle::Sync() {
    return ::fsync(fd_) == 0;
}

bool FileHandle::Truncate(uint64_t size) {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool FileHandle::Close() {
    if (fd_ < 0) return true;
    // The handle is emptied before close runs, so a failed close is not repeated: by then the
    // number may belong to another file.
    return ::close(std::exchange(fd_, -1)) == 0;
}

bool HardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

bool RemoveName(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::optional<uint64_t> FreeBytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts blocks open to unprivileged users, in units of f_frsize: 1000 blocks of 4096
    // give 4,096,000 bytes.
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace eng::os
