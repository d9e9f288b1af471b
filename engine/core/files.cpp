#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::atomic<FileWrittenHook> fileWrittenHook{nullptr};

std::function<void(const std::string&)>& FlushObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

void Flushed(const std::string& path) {
    if (FlushObserver()) FlushObserver()(path);
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string KindOfNonFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The folder's entry for a renamed file reaches the disk only when the folder is flushed.
// (The browser's in-memory file system has no disk: its files are persisted by the hook.)
bool SyncFolder(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    return true;
#endif
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok) Flushed(folder);
    return ok;
}

// When a process started (clock ticks since boot, from /proc/<pid>/stat), so that a pid used
// again by another process is told apart; 0 when unknown.
unsigned long long ProcessStartTime(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const size_t close = line.rfind(')');  // the command name may hold spaces and brackets
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

unsigned long long OwnStartTime() {
    static const unsigned long long start = ProcessStartTime(::getpid());
    return start;
}

// "<path>.tmp.<pid>.<start>.<n>": this process, when it started, and its n-th write.
std::string UniqueTempName(const std::string& path) {
    static std::atomic<unsigned long long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(OwnStartTime()) +
           "." + std::to_string(++counter);
}

// Reads a decimal number followed by '.'; advances `at` past the dot.
bool NumberThenDot(const char*& at, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(at, &end, 10);
    if (end == at || *end != '.' || errno != 0) return false;
    at = end + 1;
    return true;
}

// A temporary file of `base` whose writer is gone: the old fixed name "<base>.tmp", or
// "<base>.tmp.<pid>.<start>.<n>" (or "<base>.tmp.<pid>.<n>") of a process that no longer
// runs, or whose pid another process now has.
bool IsStaleTemp(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".tmp";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.size() == prefix.size()) return true;
    if (name[prefix.size()] != '.') return false;
    const char* at = name.c_str() + prefix.size() + 1;
    unsigned long long pid = 0;
    if (!NumberThenDot(at, pid) || pid == 0 || pid > 0x7fffffffull) return false;
    unsigned long long start = 0;
    const bool hasStart = NumberThenDot(at, start);
    if (static_cast<long>(pid) == ::getpid())
        return hasStart && start != 0 && OwnStartTime() != 0 && start != OwnStartTime();
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    if (!hasStart || start == 0) return false;
    const unsigned long long now = ProcessStartTime(static_cast<long>(pid));
    return now != 0 && now != start;
}

// Every save file's stale temporary files go, not only the one just written: a file written
// once (the tutorial's) would otherwise keep a killed writer's temporary file for ever.
void RemoveStaleTemps(const std::string& path) {
    const std::string written = fs::path(path).filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t tmp = name.find(".tmp");
        if (tmp == std::string::npos || tmp == 0) continue;
        const std::string base = name.substr(0, tmp);
        // The old fixed name is known to be ours only beside the file just written.
        if (name.size() == tmp + 4 && base != written) continue;
        if (IsStaleTemp(name, base)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

std::string TooLargeText(size_t maxBytes) {
    return "larger than the " + std::to_string(maxBytes) + " bytes such a file may hold";
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes) {
    FileRead read = ReadFileChecked(path, maxBytes);
    if (read.status == FileRead::Status::TooLarge)
        Log::Warning(path + " is " + read.error + "; it is not read");
    if (read.status != FileRead::Status::Ok) return std::nullopt;
    return std::move(read.text);
}

FileRead ReadFileChecked(const std::string& path, size_t maxBytes) {
    FileRead result;
    // Non-blocking, so a pipe or a device standing at the path cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return result;
        if (error == ENXIO) {  // a socket, or a pipe nobody writes to
            result.status = FileRead::Status::NotAFile;
            result.error = WhatIsInTheWay(path);
            if (result.error.empty()) result.error = "something other than a file";
            return result;
        }
        result.status = FileRead::Status::Failed;
        result.error = ErrnoText(error);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.status = FileRead::Status::Failed;
        result.error = ErrnoText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.status = FileRead::Status::NotAFile;
        result.error = KindOfNonFile(info.st_mode);
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        result.error = TooLargeText(maxBytes);
    } else {
        result.status = FileRead::Status::Ok;
        result.text.reserve(static_cast<size_t>(info.st_size));
        char buffer[16384];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = FileRead::Status::Failed;
                result.error = ErrnoText(errno);
                result.text.clear();
                break;
            }
            if (n == 0) break;
            // A file that grew while it was read: never more than the cap in memory.
            if (static_cast<size_t>(n) > maxBytes - result.text.size()) {
                result.status = FileRead::Status::TooLarge;
                result.error = TooLargeText(maxBytes);
                result.text.clear();
                break;
            }
            result.text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

std::string WhatIsInTheWay(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return KindOfNonFile(info.st_mode);
}

bool WriteTextFileAtomic(const std::string& path, const std::string& text) {
    if (const std::string obstacle = WhatIsInTheWay(path); !obstacle.empty()) {
        Log::Error("could not write " + path + ": " + obstacle + " is in the way");
        return false;
    }
    const std::string temp = UniqueTempName(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("could not write " + path + ": " + ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (ok) Flushed(temp);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        Log::Error("could not write " + path + ": " + ErrnoText(error));
        return false;
    }
    // The new content is in place; without this a power cut could still roll it back.
    if (!SyncFolder(FolderOf(path)))
        Log::Warning("wrote " + path + " but could not flush its folder: " + ErrnoText(errno));
    RemoveStaleTemps(path);
    if (FileWrittenHook hook = fileWrittenHook.load()) hook(path);
    return true;
}

void SetFileWrittenHook(FileWrittenHook hook) {
    fileWrittenHook.store(hook);
}

void SetFlushObserver(std::function<void(const std::string& path)> observer) {
    FlushObserver() = std::move(observer);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool EnsureDirectory(const std::string& path, std::string* why) {
    std::error_code made;
    std::filesystem::create_directories(path, made);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    if (why) {
        const std::string obstacle = FileExists(path) ? "a file" : WhatIsInTheWay(path);
        *why = !obstacle.empty() ? obstacle + " is in the way"
               : made            ? made.message()
                                 : std::string("it could not be made");
    }
    return false;
}

std::optional<std::string> MoveAsideAsBad(const std::string& path) {
    for (unsigned long long n = 0;; ++n) {
        const std::string bad = path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
        // A hard link never replaces an existing name, so a free name is taken atomically.
        if (::link(path.c_str(), bad.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                ::unlink(bad.c_str());
                return std::nullopt;
            }
            return bad;
        }
        if (errno == EEXIST) continue;
        // Folders without hard links: take the name only when nothing holds it.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK ||
            errno == ENOSYS) {
            struct stat info {};
            if (::lstat(bad.c_str(), &info) == 0) continue;
            if (errno != ENOENT) return std::nullopt;
            if (std::rename(path.c_str(), bad.c_str()) == 0) return bad;
        }
        return std::nullopt;
    }
}

std::string DefaultDataDir(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/" + std::string(app);
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + std::string(app);
    return "./" + std::string(app) + "-data";
}

}  // namespace eng
