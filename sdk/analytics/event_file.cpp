#include "sdk/analytics/event_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/file_lock.h"

namespace spinhole::sdk {
namespace {

int OpenForAppend(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
}

// Writes all of `data`; the bytes that did reach the file.
size_t WriteAll(int fd, const char* data, size_t size, int& error) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n == 0 ? ENOSPC : errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

bool SizeOf(int fd, uint64_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = EISDIR;  // something that is not a file stands in the file's place
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

}  // namespace

std::optional<uint64_t> DiskFreeBytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

struct EventFile::Log {
    Log(std::string path, uint64_t sizeCap, FreeSpaceFn freeSpace)
        : path_(std::move(path)), sizeCap_(sizeCap), freeSpace_(std::move(freeSpace)) {
        const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        folder_ = parent.empty() ? std::string(".") : parent.string();
    }

    // Under the file's lock.
    void AppendLocked(const std::vector<std::string>& lines);
    // Moves a torn last line aside; false when the file could not be made to end whole.
    bool EndWhole(int fd, uint64_t& size);
    // Writes `lines[from, to)` at the end; takes a cut-short write back to its whole lines.
    void WriteLines(int fd, uint64_t& size, const std::vector<std::string>& lines, size_t from,
                    size_t to);
    void Fail(uint64_t lines, int error);
    std::string rotatedPath() const { return path_ + ".1"; }
    std::string tornPath() const { return path_ + ".torn"; }

    const std::string path_;
    std::string folder_;
    const uint64_t sizeCap_;
    const FreeSpaceFn freeSpace_;
    std::atomic<uint64_t> failures_{0}, roomLosses_{0}, tornLines_{0};
    std::atomic<int> lastError_{0};
    std::atomic<bool> shortOfRoom_{false};
};

EventFile::EventFile(std::string path, uint64_t sizeCap, FreeSpaceFn freeSpace)
    : log_(std::make_shared<Log>(std::move(path), sizeCap, std::move(freeSpace))) {}

const std::string& EventFile::path() const {
    return log_->path_;
}
uint64_t EventFile::failures() const {
    return log_->failures_.load(std::memory_order_relaxed);
}
int EventFile::lastError() const {
    return log_->lastError_.load(std::memory_order_relaxed);
}
uint64_t EventFile::roomLosses() const {
    return log_->roomLosses_.load(std::memory_order_relaxed);
}
bool EventFile::shortOfRoom() const {
    return log_->shortOfRoom_.load(std::memory_order_relaxed);
}
uint64_t EventFile::tornLines() const {
    return log_->tornLines_.load(std::memory_order_relaxed);
}

void EventFile::Append(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    eng::RunUnderFileLock(log_->path_ + ".lock", [log = log_, lines] { log->AppendLocked(lines); });
}

void EventFile::Log::Fail(uint64_t lines, int error) {
    if (lines == 0) return;
    lastError_.store(error, std::memory_order_relaxed);
    failures_.fetch_add(lines, std::memory_order_relaxed);
}

void EventFile::Log::AppendLocked(const std::vector<std::string>& lines) {
    uint64_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 1;
    if (freeSpace_) {
        const std::optional<uint64_t> free = freeSpace_(folder_);
        if (free && *free < kAnalyticsSpareRoom + bytes) {
            roomLosses_.fetch_add(lines.size(), std::memory_order_relaxed);
            shortOfRoom_.store(true, std::memory_order_relaxed);
            return;
        }
    }
    shortOfRoom_.store(false, std::memory_order_relaxed);

    // Opened afresh under the lock: another copy may have rotated the file since.
    int fd = OpenForAppend(path_);
    uint64_t size = 0;
    if (fd < 0 || !SizeOf(fd, size) || !EndWhole(fd, size)) {
        Fail(lines.size(), errno);
        if (fd >= 0) ::close(fd);
        return;
    }
    for (size_t from = 0; from < lines.size();) {
        if (size > 0 && size + lines[from].size() + 1 > sizeCap_) {
            ::close(fd);
            const std::string older = rotatedPath();
            std::rename(path_.c_str(), older.c_str());  // replaces the older file
            fd = OpenForAppend(path_);
            if (fd < 0 || !SizeOf(fd, size)) {
                Fail(lines.size() - from, errno);
                if (fd >= 0) ::close(fd);
                return;
            }
        }
        // The lines that fit below the cap (at least one: a long line goes alone).
        size_t to = from + 1;
        uint64_t run = lines[from].size() + 1;
        while (to < lines.size() && size + run + lines[to].size() + 1 <= sizeCap_)
            run += lines[to++].size() + 1;
        WriteLines(fd, size, lines, from, to);
        from = to;
    }
    ::close(fd);
}

bool EventFile::Log::EndWhole(int fd, uint64_t& size) {
    if (size == 0) return true;
    char last = 0;
    if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) return false;
    if (last == '\n') return true;
    // Where the torn line begins: after the last line end before it, or at the start.
    uint64_t start = 0;
    std::vector<char> chunk(1 << 16);
    for (uint64_t end = size; end > 0 && start == 0;) {
        const uint64_t from = end > chunk.size() ? end - chunk.size() : 0;
        const ssize_t n = ::pread(fd, chunk.data(), end - from, static_cast<off_t>(from));
        if (n != static_cast<ssize_t>(end - from)) return false;
        for (uint64_t i = end - from; i > 0; --i) {
            if (chunk[i - 1] == '\n') {
                start = from + i;
                break;
            }
        }
        end = from;
    }
    std::string torn(size - start, '\0');
    if (::pread(fd, torn.data(), torn.size(), static_cast<off_t>(start)) !=
        static_cast<ssize_t>(torn.size()))
        return false;
    torn += '\n';
    tornLines_.fetch_add(1, std::memory_order_relaxed);
    int error = 0;
    const int aside = OpenForAppend(tornPath());
    const bool movedAside =
        aside >= 0 && WriteAll(aside, torn.data(), torn.size(), error) == torn.size();
    if (aside >= 0) ::close(aside);
    if (movedAside && ::ftruncate(fd, static_cast<off_t>(start)) == 0) {
        size = start;
        return true;
    }
    // No room for it beside: end it where it is, so that the next line starts on its own.
    if (WriteAll(fd, "\n", 1, error) != 1) {
        errno = error;
        return false;
    }
    ++size;
    return true;
}

void EventFile::Log::WriteLines(int fd, uint64_t& size, const std::vector<std::string>& lines,
                                size_t from, size_t to) {
    std::string batch;
    for (size_t i = from; i < to; ++i) {
        batch += lines[i];
        batch += '\n';
    }
    int error = 0;
    const size_t written = WriteAll(fd, batch.data(), batch.size(), error);
    if (written == batch.size()) {
        size += written;
        return;
    }
    // Cut short (a full disk): keep the whole lines, take the piece of the next one back.
    size_t whole = 0, kept = from;
    while (kept < to && whole + lines[kept].size() + 1 <= written)
        whole += lines[kept++].size() + 1;
    if (written > whole && ::ftruncate(fd, static_cast<off_t>(size + whole)) != 0) {
        // The piece stays; the next batch moves it aside as a torn line.
    }
    size += whole;
    Fail(to - kept, error);
}

}  // namespace spinhole::sdk
