#pragma once
// What one engine owns besides its systems: the object table, the hierarchy and layer change
// numbers, the random source, the clock, and the per-engine state of the code above the
// engine (managers' slots, config tables, text tables, observers).
//
// Several engines may run in one process, one per thread. The thread's running engine is
// found through one thread-local pointer (`EngineContext::Current()`); static facades
// (`Ref`, `Time`, `Random`, `T::instance()`) read through it, so each thread sees its own
// engine's world.

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/object_table.h"
#include "engine/core/time_state.h"

namespace eng {

class Engine;
class TweenSystem;

class EngineContext {
public:
    explicit EngineContext(Engine& engine);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context of this thread's running engine, or null. Inline and constant-initialised:
    // one load, with no call, wherever it is read.
    static EngineContext* Current() { return current_; }
    // The current context; logs and aborts without a running engine.
    static EngineContext& Running();

    Engine& engine() const { return *engine_; }

    // For its life, makes `context` the current one of the thread it is made on: a helper
    // thread doing work for an engine's thread while that thread waits for it (an SDK's
    // listener calls within a frame), so that what the work logs or queues is that engine's.
    class ActingFor {
    public:
        explicit ActingFor(EngineContext* context) : previous_(current_) { current_ = context; }
        ~ActingFor() { current_ = previous_; }
        ActingFor(const ActingFor&) = delete;
        ActingFor& operator=(const ActingFor&) = delete;

    private:
        EngineContext* previous_;
    };

    ObjectTable objects;
    uint64_t hierarchyVersion = 0;  // any transform got another parent
    uint64_t layerVersion = 0;      // any object's layer changed
    TimeState time;
    std::mt19937_64 random{0x5eed};
    TweenSystem* tweens = nullptr;

    // State kept for the engine's life by code above the engine, one value per type,
    // made (value-initialised) on first use and destroyed with the engine, after its
    // objects. A value stays where it is while others are made.
    template <class T>
    T& Local() {
        const uint32_t index = LocalIndex<T>();
        if (index >= locals_.size() || !locals_[index]) MakeLocal<T>(index);
        return *static_cast<T*>(locals_[index].get());
    }

private:
    friend class Engine;
    using Erased = std::unique_ptr<void, void (*)(void*)>;

    // A process-wide number per type, handed out on its first use (from any thread); the
    // numbers only name types, they hold nothing.
    static uint32_t NextLocalIndex();
    template <class T>
    static uint32_t LocalIndex() {
        static const uint32_t index = NextLocalIndex();
        return index;
    }
    template <class T>
    void MakeLocal(uint32_t index) {
        while (locals_.size() <= index) locals_.emplace_back(nullptr, nullptr);
        locals_[index] = Erased(new T{}, [](void* p) { delete static_cast<T*>(p); });
    }
    // Destroys the locals, last made first.
    void ClearLocals();

    Engine* engine_;
    EngineContext* previous_;  // the thread's context before this one (restored at the end)
    std::vector<Erased> locals_;
    inline static thread_local EngineContext* current_ = nullptr;
};

// The running engine's value of type T named by Tag: a static member's per-engine stand-in
// (`static Observer& observer() { struct Tag; return eng::PerEngine<Tag, Observer>(); }`).
// Without a running engine it fails as Engine::Get() does.
template <class Tag, class T>
struct PerEngineValue {
    T value{};
};
template <class Tag, class T>
T& PerEngine() {
    return EngineContext::Running().Local<PerEngineValue<Tag, T>>().value;
}

// The object table's facades read the thread's engine; without one nothing is alive.
inline Object* ObjectTable::Lookup(ObjectId id) {
    EngineContext* context = EngineContext::Current();
    return context ? context->objects.Find(id) : nullptr;
}
inline bool ObjectTable::IsAlive(ObjectId id) {
    EngineContext* context = EngineContext::Current();
    return context && context->objects.Alive(id);
}

}  // namespace eng
