#include "sdk/ad_common/listener_worker.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/platform/os/background_worker.h"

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

class DueCallWorker final : public ListenerWorker {
public:
    explicit DueCallWorker(std::unique_ptr<eng::os::BackgroundWorker> worker)
        : worker_(std::move(worker)) {}

    void Post(int delayFrames, Call call) override { due_.Post(delayFrames, std::move(call)); }

    void Pump() override {
        std::vector<Call> due;
        due_.TakeDue(due);
        if (due.empty()) return;
        // What the calls captured goes on the worker's side, with the job, before Wait returns.
        // The pumping engine's thread waits meanwhile: the calls are part of its frame.
        worker_->Post([batch = std::move(due), pumping = eng::EngineContext::Current()]() mutable {
            const eng::EngineContext::ActingFor actingFor(pumping);
            for (Call& call : batch) RunGuarded(call);
            batch.clear();
        });
        worker_->Wait();
    }

    int pending() const override { return due_.size(); }

private:
    DueList due_;  // main thread only
    std::unique_ptr<eng::os::BackgroundWorker> worker_;
};

}  // namespace

std::unique_ptr<ListenerWorker> MakePumpedListenerWorker() {
    return std::make_unique<DueCallWorker>(eng::os::MakePumpedWorker());
}

std::unique_ptr<ListenerWorker> MakeListenerWorker() {
    return std::make_unique<DueCallWorker>(eng::os::MakeBackgroundWorker());
}

}  // namespace sdk
