#pragma once
// Base of every manager component: one live instance per concrete class and engine, reached
// through `T::instance()` (the slot belongs to the thread's running engine).
//
// Creation (Awake): when a live instance of T already exists, the newcomer destroys its whole
// scene object and stops, so OnInit never runs for it; otherwise it takes the slot and calls
// OnInit. Destruction (OnDestroy): only the instance in the slot calls OnDestroyIns and then
// empties the slot; a destroyed duplicate changes nothing.
//
// Subclasses hook in through OnInit / OnDestroyIns; Awake and OnDestroy are sealed so the rule
// above cannot be skipped by accident.

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace spinhole {

template <class T>
class MonoSingleton : public eng::Component {
public:
    // The instance in the slot, or null. Between a destroy request and the end of that frame
    // it may still point at the dying instance (memory stays valid until then); callers that
    // can run during teardown test HasInstance() first.
    // Null without a running engine.
    static T* instance() {
        eng::EngineContext* context = eng::EngineContext::Current();
        return context ? context->Local<Slot>().instance : nullptr;
    }
    // True when the slot holds an instance that has not been destroyed.
    static bool HasInstance() {
        T* ins = instance();
        return ins != nullptr && ins->IsAlive();
    }
    // The running engine's slot itself, which stays where it is for the engine's life: code
    // that reads the instance every frame keeps it, to spare the lookup.
    static T* const* InstanceSlot() {
        return &eng::Engine::Get().context().template Local<Slot>().instance;
    }

    void Awake() final {
        if (HasInstance()) {
            eng::Engine::Get().Destroy(gameObject());
            return;
        }
        OwnSlot().instance = static_cast<T*>(this);
        ownedSlot_ = true;
        OnInit();
    }

    void OnDestroy() final {
        if (!ownedSlot_) return;
        OnDestroyIns();
        Slot& slot = OwnSlot();
        if (slot.instance == static_cast<T*>(this)) slot.instance = nullptr;
    }

protected:
    MonoSingleton() = default;

    virtual void OnInit() {}
    virtual void OnDestroyIns() {}

private:
    struct Slot {
        T* instance = nullptr;
    };
    Slot& OwnSlot() { return gameObject()->engine().context().template Local<Slot>(); }
    bool ownedSlot_ = false;  // this component took the slot at its creation
};

}  // namespace spinhole
