#pragma once
// The analytics file: JSON Lines appended batch by batch, kept below a size cap by rotation.
// A line that would take the file over the cap first moves the file aside to
// "<name>.1" (replacing the older one there) and starts a new one, so the two together never
// hold more than twice the cap (a single line longer than the cap still gets written, alone).
//
// Copies of the game on one data folder share the file: each batch is written under the
// file's lock ("<name>.lock", engine/core/file_lock.h), which opens the file afresh, checks
// its end, rotates and appends, so no copy appends to a file another has rotated away and
// no two batches mix. Where the lock comes later (browser tabs) a batch waits for it with
// what it needs, and may be written after the EventFile has gone. A last line without its
// end (a copy killed mid-write, or a disk that filled) is moved whole to "<name>.torn" and
// counted as lost; a write cut short is taken back to the last whole line, and the lines it
// did not hold are counted. While less than kAnalyticsSpareRoom is free on the disk nothing
// is written (the saves need the room): those lines are counted apart.
//
// Only the writer touches the file; what it meets is counted for the main thread to report,
// since the writer's thread must not write the log (the log feeds the simulator's trace).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/analytics/event_sink.h"

namespace spinhole::sdk {

// The room on the disk that analytics leaves to the saves.
inline constexpr uint64_t kAnalyticsSpareRoom = 1u << 20;

// Free bytes on the disk of `folder` for this user; nullopt when unknown (then writing goes on).
using FreeSpaceFn = std::function<std::optional<uint64_t>(const std::string& folder)>;
std::optional<uint64_t> DiskFreeBytes(const std::string& folder);

class EventFile final : public EventSink {
public:
    EventFile(std::string path, uint64_t sizeCap, FreeSpaceFn freeSpace = DiskFreeBytes);
    EventFile(const EventFile&) = delete;
    EventFile& operator=(const EventFile&) = delete;

    void Append(const std::vector<std::string>& lines) override;

    const std::string& path() const;
    std::string rotatedPath() const { return path() + ".1"; }
    std::string tornPath() const { return path() + ".torn"; }

    // Counts for the main thread to report; any thread.
    // Lines that could not be written, and the error of the last such failure (errno).
    uint64_t failures() const;
    int lastError() const;
    // Lines not written because the disk was short of room, and whether it is short now.
    uint64_t roomLosses() const;
    bool shortOfRoom() const;
    // Torn last lines moved to tornPath() (each one a lost line).
    uint64_t tornLines() const;

private:
    struct Log;  // the file and its counts, shared with batches that wait for the lock
    std::shared_ptr<Log> log_;
};

}  // namespace spinhole::sdk
