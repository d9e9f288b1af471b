#pragma once
// Where a stand-in SDK runs its listener calls. The SDK posts a call with a delay counted in
// frames; the host's main loop pumps the worker once per frame, and every call that has come
// due runs then, in posting order. Pump returns only when those calls have finished (their
// log lines included), so a headless run stays reproducible although the calls run on
// another thread.
//
// The calls run on a background worker (engine/platform/os/background_worker.h): natively a
// thread of its own, as a real SDK's listeners would, acting for the pumping thread's engine
// meanwhile (what they log or queue is that engine's); in the browser build, which has no
// threads, inside Pump on the caller's thread, which is also the pumped form every build has.

#include <functional>
#include <memory>

namespace sdk {

class ListenerWorker {
public:
    using Call = std::function<void()>;

    virtual ~ListenerWorker() = default;
    // Main thread. `call` runs once `delayFrames` more frames have been pumped (0 or less:
    // at the next pump).
    virtual void Post(int delayFrames, Call call) = 0;
    // Main thread, once per frame: runs the calls due now and waits for them.
    virtual void Pump() = 0;
    // Calls posted and not yet run.
    virtual int pending() const = 0;
};

// The worker this build uses: a thread of its own natively, the pumped form in the browser.
std::unique_ptr<ListenerWorker> MakeListenerWorker();
// Runs due calls inside Pump, on the pumping thread.
std::unique_ptr<ListenerWorker> MakePumpedListenerWorker();

}  // namespace sdk
