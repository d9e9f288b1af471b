#pragma once
// The bounded, locked queue shared by both event writers, and the step that writes one batch.
// Internal to the writers.

#include <atomic>
#include <condition_variable>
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
    void RequestFlush();
    // Set when a flush was requested and not yet taken, or when closed.
    bool FlushRequested() const;
    // Waits until FlushRequested(): the worker thread's wait.
    void WaitForFlush();
    // Stops taking lines; wakes a waiting worker.
    void Close();
    bool closed() const;

    // Takes what is queued (clearing the request) and writes it, with the dropped marker.
    // One caller at a time: the worker thread, or the main loop's pump.
    void WriteBatch();

    EventWriterStats stats() const;

private:
    EventSink& sink_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> queued_;  // guarded by mutex_
    bool flushRequested_ = false;      // guarded by mutex_
    bool closed_ = false;              // guarded by mutex_
    uint64_t droppedSinceBatch_ = 0;   // guarded by mutex_
    std::vector<std::string> batch_;   // the writer's side only
    std::atomic<uint64_t> accepted_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> written_{0};
};

}  // namespace spinhole::sdk
