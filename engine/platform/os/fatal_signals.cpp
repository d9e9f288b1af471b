// The raw writes and clocks of a fatal signal's handler: the same calls in both builds.
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/os/fatal_signals.h"

namespace eng::os {

void WriteFully(int fd, const char* data, uint64_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        // Zero stops the loop too: retrying a write that takes nothing could spin forever inside
        // the handler.
        if (n <= 0) return;
        // A write may take only part: after 100 of 300 bytes, the next call starts at byte 100
        // with 200 left.
        data += n;
        length -= static_cast<uint64_t>(n);
    }
}

void SyncToDisk(int fd) {
    ::fsync(fd);
}

uint64_t MonotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000ull +
           static_cast<uint64_t>(now.tv_nsec);
}

uint64_t SecondsSince1970() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec);
}

void PauseOneMillisecond() {
    // A handled signal ends the sleep early and it is not resumed, so the pause can be shorter.
    timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
}

}  // namespace eng::os
