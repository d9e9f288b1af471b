#include "game/foundation/thread_util.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {

struct ThreadUtil::Queue {
    std::mutex lock;  // guards runCbList
    std::vector<ThreadUtil::Action> runCbList;
    std::atomic<bool> hasActions{false};  // read without the lock by the drain
};

// Per engine: its queue (made with the first use) and its dispatcher.
struct ThreadUtil::Slot {
    QueueHandle queue;
    ThreadUtil* instance = nullptr;
};

namespace {

// The queue reached from threads that run no engine: the longest-running engine's. Guarded,
// since engines start and end on threads of their own.
struct Routed {
    std::mutex lock;
    std::vector<std::weak_ptr<ThreadUtil::Queue>> queues;  // in the order their engines began
};

Routed& RoutedQueues() {
    static Routed routed;
    return routed;
}

ThreadUtil::QueueHandle OldestRunningQueue() {
    Routed& routed = RoutedQueues();
    std::lock_guard guard(routed.lock);
    std::erase_if(routed.queues, [](const auto& queue) { return queue.expired(); });
    return routed.queues.empty() ? nullptr : routed.queues.front().lock();
}

}  // namespace

ThreadUtil::Slot& ThreadUtil::OwnSlot() {
    Slot& slot = eng::Engine::Get().context().Local<Slot>();
    if (!slot.queue) {
        slot.queue = std::make_shared<Queue>();
        Routed& routed = RoutedQueues();
        std::lock_guard guard(routed.lock);
        routed.queues.push_back(slot.queue);
    }
    return slot;
}

ThreadUtil* ThreadUtil::instance() {
    eng::EngineContext* context = eng::EngineContext::Current();
    return context ? context->Local<Slot>().instance : nullptr;
}

ThreadUtil::QueueHandle ThreadUtil::MainThreadQueue() {
    return OwnSlot().queue;
}

void ThreadUtil::CreateIns() {
    if (eng::IsLive(instance())) return;
    eng::Engine& engine = eng::Engine::Get();
    eng::GameObject* object = engine.CreateGameObject("ThreadUtil");
    object->AddComponent<ThreadUtil>();
    engine.DontDestroyOnLoad(object);
}

void ThreadUtil::RunInMainThread(Action cb) {
    if (!cb) return;
    if (eng::EngineContext::Current()) return RunInMainThread(OwnSlot().queue, std::move(cb));
    QueueHandle queue = OldestRunningQueue();
    if (!queue) {
        eng::Log::Warning("ThreadUtil: no engine runs; a main-thread action is dropped");
        return;
    }
    RunInMainThread(queue, std::move(cb));
}

void ThreadUtil::RunInMainThread(const QueueHandle& queue, Action cb) {
    if (!cb || !queue) return;
    std::lock_guard guard(queue->lock);
    queue->runCbList.push_back(std::move(cb));
    queue->hasActions.store(true, std::memory_order_release);
}

void ThreadUtil::Awake() {
    // A dispatcher brought by a scene while one already runs removes itself.
    Slot& slot = OwnSlot();
    if (eng::IsLive(slot.instance) && slot.instance != this) {
        eng::Engine::Get().Destroy(gameObject());
        return;
    }
    slot.instance = this;
    queue_ = slot.queue;
}

void ThreadUtil::OnDestroy() {
    Slot& slot = OwnSlot();
    if (slot.instance != this) return;
    slot.instance = nullptr;
    std::vector<Action> dropped;
    {
        std::lock_guard guard(queue_->lock);
        dropped.swap(queue_->runCbList);
        queue_->hasActions.store(false, std::memory_order_release);
    }
    curRunCbList.clear();
}

void ThreadUtil::Drain() {
    if (draining_ || !queue_ || !queue_->hasActions.load(std::memory_order_acquire)) return;
    Queue& queue = *queue_;
    {
        std::lock_guard guard(queue.lock);
        curRunCbList.clear();
        curRunCbList.swap(queue.runCbList);  // the emptied list goes back, capacity and all
        queue.hasActions.store(false, std::memory_order_release);
    }
    draining_ = true;
    for (Action& action : curRunCbList) {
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
