#include "sdk/ad_common/listener_worker.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/core/engine_context.h"
#include "engine/core/log.h"

namespace sdk {
namespace {

// The calls waiting for their frame, in posting order. Main thread only.
class DueList {
public:
    void Post(int delayFrames, ListenerWorker::Call call) {
        waiting_.push_back({frame_ + (delayFrames > 0 ? delayFrames : 0) + 1, std::move(call)});
    }
    // Counts one frame and moves the calls due now into `out`, keeping their order.
    void TakeDue(std::vector<ListenerWorker::Call>& out) {
        ++frame_;
        auto keep = waiting_.begin();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            if (it->dueFrame <= frame_) {
                out.push_back(std::move(it->call));
                continue;
            }
            // A waiting call before the first due one stays where it is: moving a
            // std::function onto itself leaves it empty under libc++ (the browser's).
            if (keep != it) *keep = std::move(*it);
            ++keep;
        }
        waiting_.erase(keep, waiting_.end());
    }
    int size() const { return static_cast<int>(waiting_.size()); }

private:
    struct Entry {
        long long dueFrame;
        ListenerWorker::Call call;
    };
    long long frame_ = 0;
    std::vector<Entry> waiting_;
};

// A listener that throws must not take the SDK down with it.
void RunGuarded(ListenerWorker::Call& call) {
    try {
        call();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("sdk: a listener call failed: ") + e.what());
    } catch (...) {
        eng::Log::Error("sdk: a listener call failed");
    }
}

class PumpedWorker final : public ListenerWorker {
public:
    void Post(int delayFrames, Call call) override { due_.Post(delayFrames, std::move(call)); }
    void Pump() override {
        batch_.clear();
        due_.TakeDue(batch_);
        for (Call& call : batch_) RunGuarded(call);
        batch_.clear();
    }
    int pending() const override { return due_.size(); }

private:
    DueList due_;
    std::vector<Call> batch_;
};

#ifndef __EMSCRIPTEN__
class ThreadedWorker final : public ListenerWorker {
public:
    ThreadedWorker() : thread_([this] { Loop(); }) {}
    ~ThreadedWorker() override {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Post(int delayFrames, Call call) override { due_.Post(delayFrames, std::move(call)); }

    void Pump() override {
        std::vector<Call> due;
        due_.TakeDue(due);
        if (due.empty()) return;
        std::unique_lock guard(lock_);
        batch_ = std::move(due);
        pumping_ = eng::EngineContext::Current();
        busy_ = true;
        wake_.notify_all();
        done_.wait(guard, [this] { return !busy_; });
    }

    int pending() const override { return due_.size(); }

private:
    void Loop() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stopping_ || busy_; });
            if (busy_) {
                std::vector<Call> batch = std::move(batch_);
                batch_.clear();
                eng::EngineContext* pumping = pumping_;
                guard.unlock();
                {
                    // The pumping engine's thread waits: the calls are part of its frame.
                    const eng::EngineContext::ActingFor actingFor(pumping);
                    for (Call& call : batch) RunGuarded(call);
                    batch.clear();  // what the calls captured goes here, before the hand-back
                }
                guard.lock();
                busy_ = false;
                done_.notify_all();
                continue;
            }
            if (stopping_) return;
        }
    }

    DueList due_;  // main thread only
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Call> batch_;                // guarded by lock_
    eng::EngineContext* pumping_ = nullptr;  // guarded by lock_: the engine of the pump
    bool busy_ = false;                      // guarded by lock_
    bool stopping_ = false;                  // guarded by lock_
    std::thread thread_;                     // last: starts once everything above exists
};
#endif

}  // namespace

std::unique_ptr<ListenerWorker> MakePumpedListenerWorker() {
    return std::make_unique<PumpedWorker>();
}

#ifndef __EMSCRIPTEN__
std::unique_ptr<ListenerWorker> MakeThreadedListenerWorker() {
    return std::make_unique<ThreadedWorker>();
}
#endif

std::unique_ptr<ListenerWorker> MakeListenerWorker() {
#ifdef __EMSCRIPTEN__
    return MakePumpedListenerWorker();
#else
    return MakeThreadedListenerWorker();
#endif
}

}  // namespace sdk
