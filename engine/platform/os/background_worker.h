#pragma once
// Work taken off the frame: jobs run one at a time, in posting order, away from the code that
// posts them. Native builds run them on a thread of the worker's own, started with the first
// job; the browser build has no threads and runs them on the main thread when the frame pumps
// the worker (or waits for it). MakeBackgroundWorker gives the build's form; the pumped form
// is there in every build, for code that must run its jobs at a moment of its choosing.
//
// A job, and everything it holds, is done with (destroyed) on the thread that ran it before
// Wait returns, so what a job captured never changes hands while the poster goes on. Post,
// Pump and Wait belong to one thread, the poster's; a job posts nothing and waits for nothing.

#include <functional>
#include <memory>

namespace eng::os {

class BackgroundWorker {
public:
    using Job = std::function<void()>;

    // Runs every job posted and not yet run, then stops.
    virtual ~BackgroundWorker() = default;
    // Queues `job`; never waits for the jobs before it.
    virtual void Post(Job job) = 0;
    // The frame's step: the pumped form runs the jobs posted so far here; the threaded form
    // has nothing to do.
    virtual void Pump() = 0;
    // Returns once every job posted so far has run (the pumped form runs them here).
    virtual void Wait() = 0;
    // Whether jobs run on a thread of the worker's own rather than the pumping one.
    virtual bool ownThread() const = 0;
};

// The build's form: a thread of its own natively, pumped in the browser.
std::unique_ptr<BackgroundWorker> MakeBackgroundWorker();
// Runs its jobs inside Pump and Wait, on the caller's thread.
std::unique_ptr<BackgroundWorker> MakePumpedWorker();

}  // namespace eng::os
