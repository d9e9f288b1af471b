#pragma once
// What both ad SDK stand-ins share: their options, their listener worker, and the per-frame
// tasks that run on the host's main thread (videos on screen, banners changing). The host
// pumps the core once per frame: first the tasks, then the listener calls that have come due.

#include <functional>
#include <memory>
#include <vector>

#include "sdk/ad_common/listener_worker.h"
#include "sdk/ad_common/stand_in_options.h"

namespace sdk {

class StandInCore {
public:
    explicit StandInCore(StandInOptions options,
                         std::unique_ptr<ListenerWorker> worker = MakeListenerWorker());

    const StandInOptions& options() const { return options_; }
    // Main thread: a listener call on the worker, `delayFrames` frames from now.
    void Post(int delayFrames, ListenerWorker::Call call);
    // Main thread: `task` runs at every pump while it returns true.
    void AddTask(std::function<bool()> task);
    // Main thread, once per frame.
    void Pump();
    // Nothing left to do: no task, no call waiting.
    bool idle() const { return tasks_.empty() && worker_->pending() == 0; }

private:
    StandInOptions options_;
    std::unique_ptr<ListenerWorker> worker_;
    std::vector<std::function<bool()>> tasks_;
    std::vector<std::function<bool()>> running_;  // the tasks of the pump under way
};

}  // namespace sdk
