#pragma once
// The way from any thread to the main thread. Any thread queues an action with
// RunInMainThread; once per frame the dispatcher component takes everything queued so far and
// runs it on the main thread, in queuing order. An action queued while a batch runs (by
// another thread or by a running action) waits for the next frame. An action that throws is
// logged as an error and the rest of its batch still runs.
//
// The queue is the one locked structure of the game: the lock is held for one append or for
// the swap that takes a batch, never while an action runs. A frame with nothing queued costs
// one atomic read, and the two lists are reused, so an empty drain allocates nothing.
//
// Each engine has its queue ("main thread" is the thread that runs that engine). A producer
// keeps the queue it was given (MainThreadQueue()), which outlives the engine, so a producer
// thread never touches a component that may be going away; actions queued before
// CreateIns() wait for the first drain. A thread that runs no engine and holds no queue
// reaches the queue of the engine that has been running longest (the game's only one). When
// the dispatcher is destroyed (the engine shuts down) actions still waiting are dropped with
// the world they were meant for.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace spinhole {

class ThreadUtil : public eng::Component {
public:
    using Action = std::function<void()>;
    struct Queue;
    using QueueHandle = std::shared_ptr<Queue>;

    // The dispatcher, or null before CreateIns(). Main thread only.
    static ThreadUtil* instance();
    // Creates the scene object "ThreadUtil" with the dispatcher and keeps it across scene
    // loads; does nothing when the dispatcher exists. Main thread only.
    static void CreateIns();
    // The running engine's queue, for a producer to keep. Main thread only.
    static QueueHandle MainThreadQueue();
    // Queues `cb` for the main thread and returns at once. Any thread. An empty action is
    // ignored.
    static void RunInMainThread(Action cb);
    static void RunInMainThread(const QueueHandle& queue, Action cb);

    void Awake() override;
    void Update() override { Drain(); }
    void OnDestroy() override;

    // Runs the batch queued so far (the per-frame step).
    void Drain();

private:
    struct Slot;
    static Slot& OwnSlot();
    QueueHandle queue_;
    std::vector<Action> curRunCbList;  // the batch being run; main thread only
    bool draining_ = false;
};

}  // namespace spinhole
