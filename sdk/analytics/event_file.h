#pragma once
// The analytics file: JSON Lines appended batch by batch, kept below a size cap by rotation.
// A line that would take the file over the cap first moves the file aside to
// "<name>.1" (replacing the older one there) and starts a new one, so the two together never
// hold more than twice the cap (a single line longer than the cap still gets written, alone).
//
// Only the writer touches the file; failures are counted for the main thread to report, since
// the writer's thread must not write the log (the log feeds the simulator's trace).

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sdk/analytics/event_sink.h"

namespace spinhole::sdk {

class EventFile final : public EventSink {
public:
    EventFile(std::string path, uint64_t sizeCap);
    ~EventFile() override;
    EventFile(const EventFile&) = delete;
    EventFile& operator=(const EventFile&) = delete;

    void Append(const std::vector<std::string>& lines) override;

    const std::string& path() const { return path_; }
    std::string rotatedPath() const { return path_ + ".1"; }
    // Lines that could not be written; any thread.
    uint64_t failures() const { return failures_.load(std::memory_order_relaxed); }

private:
    bool Open();
    void Rotate();

    std::string path_;
    uint64_t sizeCap_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    std::atomic<uint64_t> failures_{0};
};

}  // namespace spinhole::sdk
