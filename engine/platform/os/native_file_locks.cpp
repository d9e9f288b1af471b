#include "engine/platform/os/native_file_locks.h"

#include <cerrno>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng::os {
namespace {

class NativeFileLocks final : public FileLocks {
public:
    void Lock(const std::string& path) override {
        Held& held = held_[path];
        if (held.depth++ > 0) return;
        held.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (held.fd < 0) return;  // no lock to take: the writes that follow report their fate
        while (::flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }

    void Unlock(const std::string& path) override {
        auto it = held_.find(path);
        if (it == held_.end() || --it->second.depth > 0) return;
        // Closing the lock file's only descriptor lets the lock go.
        if (it->second.fd >= 0) ::close(it->second.fd);
        held_.erase(it);
    }

private:
    struct Held {
        int fd = -1;
        int depth = 0;
    };
    static thread_local std::map<std::string, Held> held_;
};

thread_local std::map<std::string, NativeFileLocks::Held> NativeFileLocks::held_;

}  // namespace

void InstallNativeFileLocks() {
    static NativeFileLocks locks;
    SetFileLocks(&locks);
}

}  // namespace eng::os
