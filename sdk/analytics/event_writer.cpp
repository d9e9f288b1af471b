#include "sdk/analytics/event_writer.h"

#include <thread>

#include "sdk/analytics/event_queue.h"

namespace spinhole::sdk {
namespace {

// Writes on the main loop's Pump: for builds without threads.
class PumpedEventWriter final : public EventWriter {
public:
    PumpedEventWriter(EventSink& sink, size_t capacity) : queue_(sink, capacity) {}
    ~PumpedEventWriter() override { Close(); }

    bool Submit(std::string line) override { return queue_.Submit(std::move(line)); }
    void RequestFlush() override { queue_.RequestFlush(); }
    void Pump() override {
        if (!queue_.closed() && queue_.FlushRequested()) queue_.WriteBatch();
    }
    void Close() override {
        if (queue_.closed()) return;
        queue_.Close();
        queue_.WriteBatch();
    }
    EventWriterStats stats() const override { return queue_.stats(); }

private:
    EventQueue queue_;
};

// Writes on a worker thread of its own, woken by a flush request or the close.
class ThreadedEventWriter final : public EventWriter {
public:
    ThreadedEventWriter(EventSink& sink, size_t capacity)
        : queue_(sink, capacity), worker_([this] { Run(); }) {}
    ~ThreadedEventWriter() override { Close(); }

    bool Submit(std::string line) override { return queue_.Submit(std::move(line)); }
    void RequestFlush() override { queue_.RequestFlush(); }
    void Pump() override {}
    void Close() override {
        if (!worker_.joinable()) return;
        queue_.Close();
        worker_.join();
    }
    EventWriterStats stats() const override { return queue_.stats(); }

private:
    void Run() {
        for (;;) {
            queue_.WaitForFlush();
            // Read before the batch is taken: once closed, no line comes after this batch.
            const bool closing = queue_.closed();
            queue_.WriteBatch();
            if (closing) return;
        }
    }

    EventQueue queue_;
    std::thread worker_;  // last: starts once the queue exists
};

}  // namespace

EventWriterKind DefaultEventWriterKind() {
#ifdef __EMSCRIPTEN__
    return EventWriterKind::Pumped;
#else
    return EventWriterKind::Threaded;
#endif
}

std::unique_ptr<EventWriter> MakeEventWriter(EventWriterKind kind, EventSink& sink,
                                             size_t capacity) {
#ifndef __EMSCRIPTEN__
    if (kind == EventWriterKind::Threaded)
        return std::make_unique<ThreadedEventWriter>(sink, capacity);
#endif
    (void)kind;
    return std::make_unique<PumpedEventWriter>(sink, capacity);
}

}  // namespace spinhole::sdk
