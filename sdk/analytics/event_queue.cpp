/*
 * Buffers submitted lines in a bounded vector and passes them to the sink in batches, swapping
 * vectors under the mutex so that the append itself runs unlocked.
 */
#include "sdk/analytics/event_queue.h"

namespace spinhole::sdk {

// A capacity of 0 becomes 1, since with 0 Submit would refuse every line.
EventQueue::EventQueue(EventSink& sink, size_t capacity)
    : sink_(sink), capacity_(capacity > 0 ? capacity : 1) {
    queued_.reserve(capacity_);
}

bool EventQueue::Submit(std::string line) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_ && queued_.size() < capacity_) {
            queued_.push_back(std::move(line));
            accepted_.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        ++droppedSinceBatch_;
    }
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void EventQueue::Close() {
    std::lock_guard lock(mutex_);
    // Submit checks this under the same mutex, so once Close returns no line gets in and the next
    // WriteBatch takes the last ones.
    closed_ = true;
}

bool EventQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void EventQueue::WriteBatch() {
    uint64_t droppedBefore = 0;
    {
        std::lock_guard lock(mutex_);
        batch_.swap(queued_);  // the emptied batch keeps its room for the next swap
        droppedBefore = droppedSinceBatch_;
        droppedSinceBatch_ = 0;
    }
    // Lines are dropped only while the queue is full, so they came after every queued one.
    if (droppedBefore > 0) batch_.push_back("{\"dropped\":" + std::to_string(droppedBefore) + "}");
    if (!batch_.empty()) {
        sink_.Append(batch_);
        // The marker is not a submitted line: three lines and a marker make a batch of 4 but add
        // 3.
        written_.fetch_add(batch_.size() - (droppedBefore > 0 ? 1 : 0), std::memory_order_relaxed);
    }
    batch_.clear();
}

EventWriterStats EventQueue::stats() const {
    return {accepted_.load(std::memory_order_relaxed), dropped_.load(std::memory_order_relaxed),
            written_.load(std::memory_order_relaxed)};
}

}  // namespace spinhole::sdk
