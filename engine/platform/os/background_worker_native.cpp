// A thread of the worker's own, started with the first job and ended with the worker.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/os/background_worker.h"

namespace eng::os {
namespace {

class ThreadWorker final : public BackgroundWorker {
public:
    ~ThreadWorker() override {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Post(Job job) override {
        {
            std::lock_guard guard(lock_);
            queued_.push_back(std::move(job));
            ++posted_;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        wake_.notify_all();
    }

    void Pump() override {}

    void Wait() override {
        std::unique_lock guard(lock_);
        const unsigned long long target = posted_;
        done_.wait(guard, [&] { return finished_ >= target; });
    }

    bool ownThread() const override { return true; }

private:
    void Loop() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stopping_ || !queued_.empty(); });
            if (queued_.empty()) return;  // stopping, with every job run
            Job job = std::move(queued_.front());
            queued_.pop_front();
            guard.unlock();
            job();
            job = nullptr;  // what it captured goes on this thread, before the hand-back
            guard.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> queued_;           // guarded by lock_
    unsigned long long posted_ = 0;    // guarded by lock_
    unsigned long long finished_ = 0;  // guarded by lock_
    bool stopping_ = false;            // guarded by lock_
    std::thread thread_;               // main thread only; starts with the first job
};

}  // namespace

std::unique_ptr<BackgroundWorker> MakeBackgroundWorker() {
    return std::make_unique<ThreadWorker>();
}

}  // namespace eng::os
