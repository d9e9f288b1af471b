/*
 * Jobs wait in one vector until Pump, Wait or the destructor swaps it into a second one and runs
 * that batch in order, on the caller's thread.
 */
#include "engine/platform/os/background_worker.h"

#include <utility>
#include <vector>

namespace eng::os {
namespace {

class PumpedWorker final : public BackgroundWorker {
public:
    ~PumpedWorker() override { Wait(); }

    void Post(Job job) override { queued_.push_back(std::move(job)); }
    void Pump() override { Wait(); }
    void Wait() override {
        while (!queued_.empty()) {
            running_.swap(queued_);
            for (Job& job : running_) {
                job();
                // Destroys what this job captured before the next job starts, not at the end of
                // the batch.
                job = nullptr;
            }
            running_.clear();  // keeps its room for the next swap
        }
    }
    bool ownThread() const override { return false; }

private:
    std::vector<Job> queued_;
    std::vector<Job> running_;
};

}  // namespace

std::unique_ptr<BackgroundWorker> MakePumpedWorker() {
    return std::make_unique<PumpedWorker>();
}

}  // namespace eng::os
