#pragma once
// Delayed calls by name and timed routines, both on game time and both owned by a
// component. Due calls and routines run at fixed points of the frame (see Engine::Frame);
// work scheduled while those points run waits for the next one, so a delay of 0 never
// runs inside the call that scheduled it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed calls. `owner` is the component whose liveness gates the call.
    void Invoke(ObjectId owner, std::string_view name, double due, std::function<void()> fn);
    void InvokeRepeating(ObjectId owner, std::string_view name, double due, float period,
                         std::function<void()> fn);
    void CancelInvoke(ObjectId owner, std::string_view name);  // one name
    void CancelAllInvokes(ObjectId owner);
    bool IsInvoking(ObjectId owner, std::string_view name) const;
    void RunDueCalls(double now);
    size_t pendingCallCount() const;

    // Timed routines. Start runs the routine at once up to its first wait.
    RoutineId Start(ObjectId owner, Routine routine, double now, uint64_t frame);
    void Stop(RoutineId id);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineId id) const;
    void RunRoutines(double now, uint64_t frame);
    size_t routineCount() const;

    // Forget everything an owner scheduled (it is being destroyed).
    void ForgetOwner(ObjectId owner);
    void Clear();

private:
    struct Call {
        ObjectId owner;
        uint32_t name;  // index into names_
        double due;
        float period;
        bool repeating;
        bool cancelled;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;
        RoutineId id;
        double wakeTime;
        uint64_t wakeFrame;
        bool stopped;
        bool running;
    };

    void Resume(RoutineEntry& entry, double now, uint64_t frame);
    void DestroyFinishedRoutines();
    // Call names are kept once each and calls carry the index: scheduling a call under a name
    // seen before allocates nothing.
    uint32_t NameIndex(std::string_view name);
    static constexpr uint32_t kNoName = ~0u;
    uint32_t FindName(std::string_view name) const;  // kNoName for a name never used

    std::vector<std::string> names_;
    std::vector<Call> calls_;
    std::vector<size_t> dueBuffer_;
    uint64_t nextCallSeq_ = 1;
    bool runningCalls_ = false;

    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    int routineDepth_ = 0;
};

}  // namespace eng
