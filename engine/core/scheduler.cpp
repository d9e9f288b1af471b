/*
 * Runs delayed calls and timed coroutines for components and drops work whose owner is no longer
 * found in ObjectTable. Scheduling appends entries to calls_ or routines_, and the two Run methods
 * pick out what is due at the given clock. Cancelling or stopping sets a flag first; erasing waits
 * until no pass or resumed routine depends on positions in the vector. Callbacks may therefore
 * schedule, cancel or stop work, their own included, while a pass is going on.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace eng {
namespace {
// Delays are floats and the clock a double sum of float steps: a call due "exactly now"
// must not slip a frame through rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Rethrowing the current exception lets the handlers tell its type. Once this returns, the
// coroutine goes to its final suspend point, so a throw ends that routine alone and does not reach
// the code that resumed it.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("timed routine failed: ") + e.what());
    } catch (...) {
        Log::Error("timed routine failed");
    }
}

Scheduler::~Scheduler() {
    Clear();
}

uint32_t Scheduler::FindName(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<uint32_t>(i);
    return kNoName;
}

// An index stays valid for the scheduler's lifetime because names_ only grows; even Clear leaves
// it alone.
uint32_t Scheduler::NameIndex(std::string_view name) {
    const uint32_t found = FindName(name);
    if (found != kNoName) return found;
    names_.emplace_back(name);
    return static_cast<uint32_t>(names_.size() - 1);
}

void Scheduler::Invoke(ObjectId owner, std::string_view name, double due,
                       std::function<void()> fn) {
    calls_.push_back(
        {owner, NameIndex(name), due, 0.0f, false, false, nextCallSeq_++, std::move(fn)});
}

void Scheduler::InvokeRepeating(ObjectId owner, std::string_view name, double due, float period,
                                std::function<void()> fn) {
    if (period <= 0.0f) {
        Log::Error("InvokeRepeating: the repeat period must be above 0: " + std::string(name));
        Invoke(owner, name, due, std::move(fn));
        return;
    }
    calls_.push_back(
        {owner, NameIndex(name), due, period, true, false, nextCallSeq_++, std::move(fn)});
}

void Scheduler::CancelInvoke(ObjectId owner, std::string_view name) {
    const uint32_t index = FindName(name);
    if (index == kNoName) return;
    // Entries are flagged, not erased, since RunDueCalls may be holding indices into calls_ at
    // this moment.
    for (auto& call : calls_)
        if (call.owner == owner && call.name == index) call.cancelled = true;
}

void Scheduler::CancelAllInvokes(ObjectId owner) {
    for (auto& call : calls_)
        if (call.owner == owner) call.cancelled = true;
}

bool Scheduler::IsInvoking(ObjectId owner, std::string_view name) const {
    const uint32_t index = FindName(name);
    if (index == kNoName) return false;
    for (auto& call : calls_)
        if (!call.cancelled && call.owner == owner && call.name == index) return true;
    return false;
}

size_t Scheduler::pendingCallCount() const {
    size_t n = 0;
    for (auto& call : calls_) n += call.cancelled ? 0 : 1;
    return n;
}

void Scheduler::RunDueCalls(double now) {
    // A callback that calls this again gets no nested pass, which would refill dueBuffer_ while
    // the outer loop walks it.
    if (runningCalls_) return;
    runningCalls_ = true;
    const uint64_t seqLimit = nextCallSeq_;  // calls scheduled from here on wait for the next pass
    dueBuffer_.clear();
    for (size_t i = 0; i < calls_.size(); ++i) {
        const Call& c = calls_[i];
        if (!c.cancelled && c.seq < seqLimit && c.due <= now + kTimeEpsilon)
            dueBuffer_.push_back(i);
    }
    // Earlier due times run first, and equal ones in the order they were scheduled: due 1.0 with
    // seq 3 runs before due 1.0 with seq 7.
    std::sort(dueBuffer_.begin(), dueBuffer_.end(), [this](size_t a, size_t b) {
        const Call& x = calls_[a];
        const Call& y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t index : dueBuffer_) {
        if (calls_[index].cancelled) continue;  // cancelled by an earlier call of this pass
        if (!ObjectTable::Lookup(calls_[index].owner)) {
            calls_[index].cancelled = true;
            continue;
        }
        // The callback may schedule more calls and so move the vector: run a local copy.
        std::function<void()> fn = std::move(calls_[index].fn);
        // A one-shot call counts as finished before it runs, so IsInvoking no longer reports it
        // from inside its own callback.
        if (!calls_[index].repeating) calls_[index].cancelled = true;
        fn();
        Call& call = calls_[index];
        if (call.repeating && !call.cancelled) {
            // The period is added to the old due time, not to now, so late frames cause no drift.
            // Each pass runs an entry once at most: due 1.0 with period 0.5 at now 2.1 runs once
            // and moves to 1.5, then runs again in the next pass.
            call.due += call.period;
            call.fn = std::move(fn);
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    runningCalls_ = false;
}

RoutineId Scheduler::Start(ObjectId owner, Routine routine, double now, uint64_t frame) {
    Routine::Handle handle = routine.Release();
    // Release hands over the coroutine frame, which the scheduler must destroy from here on. An
    // empty routine gets a default id.
    if (!handle) return {};
    RoutineId id{nextRoutineId_++};
    routines_.push_back({handle, owner, id, now, frame, false, false});
    Resume(routines_.back(), now, frame);
    // When a routine starts another, erasing here would shift entries that the outer Resume still
    // finds by index. The id is returned even if the routine has already finished.
    if (routineDepth_ == 0) DestroyFinishedRoutines();
    return id;
}

void Scheduler::Resume(RoutineEntry& entry, double now, uint64_t frame) {
    // The index outlives a reallocation of routines_, which a nested Start can cause during
    // resume(); the reference does not.
    const size_t index = static_cast<size_t>(&entry - routines_.data());
    routines_[index].running = true;
    ++routineDepth_;
    Routine::Handle handle = routines_[index].handle;
    handle.resume();
    --routineDepth_;
    RoutineEntry& e = routines_[index];  // the vector may have grown meanwhile
    e.running = false;
    if (handle.done()) {
        e.stopped = true;
        return;
    }
    auto& promise = handle.promise();
    // Resumed in frame 10 at time 2.0, a wait of 0.5 seconds needs both frame 11 and time 2.5.
    // Other waits are held back by the frame alone.
    e.wakeFrame = frame + 1;  // every wait lasts at least until the next frame
    e.wakeTime = promise.wait == Routine::promise_type::Wait::Seconds ? now + promise.seconds : now;
    // Cleared so that an old seconds wait is not applied again at the next suspension.
    promise.wait = Routine::promise_type::Wait::None;
}

void Scheduler::Stop(RoutineId id) {
    for (auto& entry : routines_)
        if (entry.id == id) entry.stopped = true;
    if (routineDepth_ == 0) DestroyFinishedRoutines();
}

void Scheduler::StopAll(ObjectId owner) {
    for (auto& entry : routines_)
        if (entry.owner == owner) entry.stopped = true;
    if (routineDepth_ == 0) DestroyFinishedRoutines();
}

bool Scheduler::IsRunning(RoutineId id) const {
    for (auto& entry : routines_)
        if (entry.id == id) return !entry.stopped;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (auto& entry : routines_) n += entry.stopped ? 0 : 1;
    return n;
}

void Scheduler::RunRoutines(double now, uint64_t frame) {
    const size_t count = routines_.size();  // routines started during the pass wait
    // Holding the depth above zero for the whole pass keeps a Stop or Start made by a routine from
    // erasing entries, so i and count stay valid.
    ++routineDepth_;
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = routines_[i];
        if (entry.stopped || entry.wakeFrame > frame || entry.wakeTime > now + kTimeEpsilon)
            continue;
        if (!ObjectTable::Lookup(entry.owner)) {
            entry.stopped = true;
            continue;
        }
        Resume(entry, now, frame);
    }
    --routineDepth_;
    DestroyFinishedRoutines();
}

void Scheduler::DestroyFinishedRoutines() {
    for (auto& entry : routines_)
        if (entry.stopped && !entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Scheduler::ForgetOwner(ObjectId owner) {
    CancelAllInvokes(owner);
    StopAll(owner);
}

void Scheduler::Clear() {
    for (auto& entry : routines_) entry.stopped = true;
    DestroyFinishedRoutines();
    calls_.clear();
}

}  // namespace eng
