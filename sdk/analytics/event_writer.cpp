#include "sdk/analytics/event_writer.h"

#include <atomic>
#include <utility>

#include "engine/platform/os/background_worker.h"
#include "sdk/analytics/event_queue.h"

namespace spinhole::sdk {
namespace {

// Writes each requested batch as a job of its worker: on the worker's thread, or at the main
// loop's Pump in the pumped form.
class QueuedEventWriter final : public EventWriter {
public:
    QueuedEventWriter(EventSink& sink, size_t capacity,
                      std::unique_ptr<eng::os::BackgroundWorker> worker)
        : queue_(sink, capacity), worker_(std::move(worker)) {}
    ~QueuedEventWriter() override { Close(); }

    bool Submit(std::string line) override { return queue_.Submit(std::move(line)); }
    void RequestFlush() override {
        if (queue_.closed()) return;
        // One batch job waiting at a time: it takes every line queued when it runs.
        if (!batchPosted_.exchange(true)) worker_->Post([this] { WriteRequested(); });
    }
    void Pump() override { worker_->Pump(); }
    void Close() override {
        if (queue_.closed()) return;
        queue_.Close();
        worker_->Post([this] { queue_.WriteBatch(); });  // after every batch asked for before
        worker_->Wait();
    }
    EventWriterStats stats() const override { return queue_.stats(); }

private:
    void WriteRequested() {
        batchPosted_.store(false);
        // Once closed, the close's own batch takes what is left.
        if (queue_.closed()) return;
        queue_.WriteBatch();
    }

    EventQueue queue_;
    std::atomic<bool> batchPosted_{false};
    std::unique_ptr<eng::os::BackgroundWorker> worker_;  // last: its jobs use the rest
};

}  // namespace

std::unique_ptr<EventWriter> MakeEventWriter(EventWriterKind kind, EventSink& sink,
                                             size_t capacity) {
    return std::make_unique<QueuedEventWriter>(sink, capacity,
                                               kind == EventWriterKind::Background
                                                   ? eng::os::MakeBackgroundWorker()
                                                   : eng::os::MakePumpedWorker());
}

}  // namespace spinhole::sdk
