#include "sdk/ad_common/stand_in_core.h"

#include <utility>

namespace sdk {

StandInCore::StandInCore(StandInOptions options, std::unique_ptr<ListenerWorker> worker)
    : options_(options), worker_(std::move(worker)) {}

void StandInCore::Post(int delayFrames, ListenerWorker::Call call) {
    worker_->Post(delayFrames, std::move(call));
}

void StandInCore::AddTask(std::function<bool()> task) {
    if (task) tasks_.push_back(std::move(task));
}

void StandInCore::Pump() {
    // A task may add tasks; those run from the next pump on. The two lists trade places, so
    // their room is kept and a frame with a video on screen allocates nothing.
    running_.clear();
    running_.swap(tasks_);
    for (auto& task : running_)
        if (task()) tasks_.push_back(std::move(task));
    running_.clear();
    worker_->Pump();
}

}  // namespace sdk
