#pragma once
// The analytics stand-in: events stay on the player's machine, nothing is sent anywhere.
//
// Start takes the application id and channel, and the device id from the data folder
// (device_id.h). Each custom event becomes one JSON line
//   {"time":"2026-05-01T12:00:00.250Z","deviceId":"…","eventId":"…","params":{…}}
// in "analytics.jsonl" in the data folder (absent params are written as {}). Lines are built
// on the main thread and handed to an EventWriter, which writes them off the main thread in
// batches: a batch is asked for once `batchSize` events wait, when the oldest waiting event
// is `maxBatchDelay` old (checked at Pump, on the stand-in's clock), on Flush (focus lost) and
// at End. The file is rotated at `fileSizeCap`. Events before Start or after End are not kept
// (counted). Without a data folder events are counted and not kept.
//
// Problems the writer meets are reported by the main thread, at Pump and End, since the log
// feeds the simulator's trace and must stay on the main thread: each lost line is counted
// once, by what lost it (a full queue, a failed write, a torn line moved aside, a disk short
// of room, when writing stops and when it starts again).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_file.h"
#include "sdk/analytics/event_writer.h"

namespace spinhole::sdk {

inline constexpr const char* kAnalyticsFile = "analytics.jsonl";

struct LocalAnalyticsOptions {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    std::string dataDir;          // empty: the running engine's data folder, if any
    size_t queueCapacity = 1024;  // lines waiting for the writer; more are dropped
    size_t batchSize = 32;
    std::chrono::milliseconds maxBatchDelay{10000};
    uint64_t fileSizeCap = 1u << 20;
    EventWriterKind writer = EventWriterKind::Background;
    Clock clock;                            // empty: the system clock
    EventSink* sink = nullptr;              // null: the analytics file (tests put in their own)
    FreeSpaceFn freeSpace = DiskFreeBytes;  // the disk's free room, read before each batch
};

class LocalAnalytics final : public AnalyticsSdk {
public:
    explicit LocalAnalytics(LocalAnalyticsOptions options = {});
    ~LocalAnalytics() override;

    void Start(std::string_view appId, std::string_view channelId) override;
    std::string DeviceId() override {
        std::lock_guard guard(lock_);
        return deviceId_;
    }
    void RegisterAccount(std::string_view accountId) override {
        std::lock_guard guard(lock_);
        accountId_ = accountId;
    }
    void CustomEvent(std::string_view eventId, const EventParams* params) override;
    void End() override;
    void Flush() override;
    void Pump() override;

    bool started() const { return writer_ != nullptr; }
    const std::string& appId() const { return appId_; }
    const std::string& channelId() const { return channelId_; }
    const std::string& accountId() const { return accountId_; }
    // Events that were not kept because the stand-in was not started (or had no folder).
    uint64_t notKept() const { return notKept_; }
    // The writer's counts, kept over the last End.
    EventWriterStats writerStats() const;
    // Where events go; empty without a folder.
    const std::string& filePath() const { return filePath_; }

    // "2026-05-01T12:00:00.250Z".
    static std::string FormatTime(std::chrono::system_clock::time_point t);

private:
    std::chrono::system_clock::time_point Now() const;
    void ReportWriterProblems();

    // One per process, called from every engine's thread (engines may run side by side):
    // each call holds the lock.
    mutable std::recursive_mutex lock_;
    LocalAnalyticsOptions options_;
    std::string appId_, channelId_, accountId_, deviceId_, filePath_;
    std::unique_ptr<EventFile> file_;
    std::unique_ptr<EventWriter> writer_;
    EventWriterStats lastStats_;
    size_t waiting_ = 0;  // events submitted since the last flush request
    std::chrono::system_clock::time_point oldestWaiting_;
    uint64_t notKept_ = 0;
    uint64_t failuresReported_ = 0;
    uint64_t dropsReported_ = 0;
    uint64_t tornReported_ = 0;
    uint64_t roomLossesReported_ = 0;
    bool saidShortOfRoom_ = false;
};

}  // namespace spinhole::sdk
