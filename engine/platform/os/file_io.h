#pragma once
// The operating system's file calls that the engine's files (engine/core/files.h) and the SDK
// stand-ins' own files are made of: descriptors, what stands at a path, renames, links and
// flushes to disk. Failures return false (or -1) with errno set by the call that failed, so
// that callers can say why.
//
// Both builds speak POSIX here (the browser's in-memory file system takes the same calls:
// file_io.cpp). What differs, flushing a folder and renaming without replacing, has a native
// and a browser form (file_io_native.cpp, file_io_browser.cpp); the build takes one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng::os {

enum class EntryKind { Missing, File, Folder, Device, Pipe, Socket, Other };

struct EntryInfo {
    EntryKind kind = EntryKind::Missing;
    uint64_t size = 0;
    long long modifiedTime = 0;  // seconds since 1970
};

// What `path` leads to, links followed; nullopt (errno) when it cannot be told, which
// includes nothing being there (ENOENT).
std::optional<EntryInfo> InfoAt(const std::string& path);
// The same for the name itself: a link is Other, not what it leads to.
std::optional<EntryInfo> InfoOfName(const std::string& path);

// One open file, closed with the handle.
class FileHandle {
public:
    // For reading; never blocks on a pipe or device standing at the path, never makes it
    // the controlling terminal.
    static FileHandle OpenToRead(const std::string& path);
    // Creates `path`, which must not exist (EEXIST), empty, for writing.
    static FileHandle CreateNew(const std::string& path);
    // For reading and appending, created when missing.
    static FileHandle OpenToAppend(const std::string& path);

    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool isOpen() const { return fd_ >= 0; }

    // What the open file is now; nullopt (errno) when it cannot be read.
    std::optional<EntryInfo> Info() const;
    // Up to `size` bytes from the current position, or from `offset`; 0 at the end, -1 (errno)
    // on failure. Interrupted calls are made again.
    long long Read(char* buffer, size_t size);
    long long ReadAt(uint64_t offset, char* buffer, size_t size) const;
    // Writes all of `data`; the bytes that reached the file. When fewer, errno is the failed
    // write's error, or 0 when the file took no more bytes without one.
    size_t WriteAll(const char* data, size_t size);
    // Flushes what was written to the disk.
    bool Sync();
    bool Truncate(uint64_t size);
    // False (errno) when closing failed: what was written may not be in the file.
    bool Close();

private:
    explicit FileHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// How flushing a folder went.
enum class FolderFlush {
    Flushed,
    NoDisk,  // a file system without a disk (the browser's): nothing to flush
    Failed,  // errno
};
// Flushes the folder's entries (a rename in it reaches the disk only then).
FolderFlush FlushFolder(const std::string& folder);

// Renames `from` to `to` only if `to` does not exist, in one step that no other process can
// come between; false (errno EEXIST) when it does.
bool RenameNoReplace(const std::string& from, const std::string& to);
// A second name for the file `from`, never replacing an existing one (EEXIST). File systems
// without hard links say so (EPERM, EOPNOTSUPP, EXDEV, EMLINK or ENOSYS).
bool HardLink(const std::string& from, const std::string& to);
// Removes the name (a file's, not a folder's).
bool RemoveName(const std::string& path);

// Free bytes for this user on the disk of `folder`; nullopt when unknown.
std::optional<uint64_t> FreeBytes(const std::string& folder);

}  // namespace eng::os
