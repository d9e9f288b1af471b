/*
 * Carries actions from other threads to the main thread through one process-wide queue.
 * RunInMainThread appends under the lock and raises hasActions; Drain, called by Update, swaps the
 * whole list out under the same lock and runs it unlocked. CreateIns and Awake keep a single
 * dispatcher in _ins, and OnDestroy empties the queue only for that one.
 */
#include "game/foundation/thread_util.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {
namespace {

struct SharedQueue {
    std::mutex lock;  // guards runCbList
    std::vector<ThreadUtil::Action> runCbList;
    std::atomic<bool> hasActions{false};  // read without the lock by the drain
};

SharedQueue& Queue() {
    static SharedQueue queue;
    return queue;
}

}  // namespace

void ThreadUtil::CreateIns() {
    if (eng::IsLive(_ins)) return;
    eng::Engine& engine = eng::Engine::Get();
    eng::GameObject* object = engine.CreateGameObject("ThreadUtil");
    _ins = object->AddComponent<ThreadUtil>();
    engine.DontDestroyOnLoad(object);
}

void ThreadUtil::RunInMainThread(Action cb) {
    if (!cb) return;
    SharedQueue& queue = Queue();
    std::lock_guard guard(queue.lock);
    queue.runCbList.push_back(std::move(cb));
    // Raised under the lock, after the append, so a drain that clears the flag has also taken the
    // action.
    queue.hasActions.store(true, std::memory_order_release);
}

void ThreadUtil::Awake() {
    // A dispatcher brought by a scene while one already runs removes itself.
    if (eng::IsLive(_ins) && _ins != this) {
        eng::Engine::Get().Destroy(gameObject());
        return;
    }
    _ins = this;
}

void ThreadUtil::OnDestroy() {
    if (_ins != this) return;
    _ins = nullptr;
    SharedQueue& queue = Queue();
    // Declared outside the locked block so captures are destroyed after the unlock; a destructor
    // that queues an action would otherwise deadlock.
    std::vector<Action> dropped;
    {
        std::lock_guard guard(queue.lock);
        dropped.swap(queue.runCbList);
        queue.hasActions.store(false, std::memory_order_release);
    }
    curRunCbList.clear();
}

void ThreadUtil::Drain() {
    SharedQueue& queue = Queue();
    // An action that calls Drain itself returns here; without the guard it would clear the list
    // being iterated.
    if (draining_ || !queue.hasActions.load(std::memory_order_acquire)) return;
    {
        std::lock_guard guard(queue.lock);
        curRunCbList.clear();
        curRunCbList.swap(queue.runCbList);  // the emptied list goes back, capacity and all
        queue.hasActions.store(false, std::memory_order_release);
    }
    draining_ = true;
    for (Action& action : curRunCbList) {
        // An escaping exception would leave draining_ true and block later drains.
        try {
            action();
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("ThreadUtil: a main-thread action failed: ") + e.what());
        } catch (...) {
            eng::Log::Error("ThreadUtil: a main-thread action failed");
        }
    }
    draining_ = false;
    curRunCbList.clear();  // releases what the actions captured
}

}  // namespace spinhole
