#pragma once
// Base of every manager component: one live instance per concrete class, reached through
// `T::instance()`.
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
    static T* instance() { return instance_; }
    // True when the slot holds an instance that has not been destroyed.
    static bool HasInstance() { return instance_ != nullptr && instance_->IsAlive(); }

    void Awake() final {
        if (HasInstance()) {
            eng::Engine::Get().Destroy(gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        ownedSlot_ = true;
        OnInit();
    }

    void OnDestroy() final {
        if (!ownedSlot_) return;
        OnDestroyIns();
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

protected:
    MonoSingleton() = default;

    virtual void OnInit() {}
    virtual void OnDestroyIns() {}

private:
    inline static T* instance_ = nullptr;
    bool ownedSlot_ = false;  // this component took the slot at its creation
};

}  // namespace spinhole
