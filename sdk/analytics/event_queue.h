#pragma once
// The bounded, locked queue shared by both event writers, and the step that writes one batch.
// Internal to the writers.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/analytics/event_sink.h"
#include "sdk/analytics/event_writer.h"

namespace spinhole::sdk {

class EventQueue {
public:
    EventQueue(EventSink& sink, size_t capacity);

    // Any thread; never waits for the sink.
    bool Submit(std::string line);
    // Stops taking lines.
    void Close();
    bool closed() const;

    // Takes what is queued and writes it, with the dropped marker.
    // One caller at a time: the writer's worker.
    void WriteBatch();

    EventWriterStats stats() const;

private:
    EventSink& sink_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<std::string> queued_;  // guarded by mutex_
    bool closed_ = false;              // guarded by mutex_
    uint64_t droppedSinceBatch_ = 0;   // guarded by mutex_
    std::vector<std::string> batch_;   // the writer's side only
    std::atomic<uint64_t> accepted_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> written_{0};
};

}  // namespace spinhole::sdk
