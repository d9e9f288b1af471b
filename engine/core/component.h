#pragma once
// Base of every component. The engine calls the hooks in this order over a component's
// life: Awake (at creation, or at the first activation of an inactive object), OnEnable,
// Start (before its first Update), then every frame Update and LateUpdate, OnTriggerEnter
// on new trigger contacts, OnDisable when it or its object is switched off, and OnDestroy
// at the end of the frame in which it was destroyed.

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const { return transform_; }  // the owner's, kept at attach

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Inline: every per-frame walk over components asks it.
    bool isActiveAndEnabled() const { return (blockers_ & ~kNotStarted) == 0; }

    // Lifecycle hooks for game code.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Delayed calls by name, on game time.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float firstDelay, float period,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();  // every name
    bool IsInvoking(std::string_view name) const;

    // Timed routines. Starting one on an inactive object logs a warning and does nothing.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool IsCoroutineRunning(RoutineId id) const;

    // Lookups on the own scene object (defined in game_object.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    // Engine-side components (colliders, audio sources, animators) register with their
    // system here; called when added and when finally destroyed, whatever the state.
    virtual void EngineAttach() {}
    virtual void EngineDetach() {}
    // Called whenever the component may just have come to count as active and enabled: it
    // was switched on, or its object became active in the hierarchy (awake or not yet).
    virtual void EngineSwitchedOn() {}

private:
    friend class GameObject;
    friend class Engine;

    // What keeps the engine from updating this component, one bit each, kept as the values
    // they mirror change (enabled_, the owner's activeInHierarchy, IsAlive, started_), so
    // that the walks over every component read one byte and never visit the owner.
    enum Blocker : uint8_t {
        kDisabled = 1,
        kOwnerInactive = 2,
        kDestroyRequested = 4,
        kNotStarted = 8,
    };
    void SetBlocker(Blocker blocker, bool on) {
        blockers_ = static_cast<uint8_t>(on ? blockers_ | blocker : blockers_ & ~blocker);
    }
    // Started, enabled, active in the hierarchy and alive.
    bool updatesNow() const { return blockers_ == 0; }
    void DestroyRequested() override { SetBlocker(kDestroyRequested, true); }

    // OnEnable and OnDisable alternate: each runs only if the other ran last (or, for
    // OnEnable, neither has).
    void CallOnEnable();
    void CallOnDisable();

    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's (it lives inside the owner)
    // Whether the engine calls Update / LateUpdate at all (false when the class keeps the
    // empty ones of this base); set once, when the component is added.
    bool runsUpdate_ = true;
    bool runsLateUpdate_ = true;
    bool enabled_ = true;
    uint8_t blockers_ = kOwnerInactive | kNotStarted;  // bits of Blocker; no owner yet
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

// Whether T declares an Update (or LateUpdate) of its own somewhere below Component; true
// as well when that cannot be told (a hook it made private, an overload).
template <class T>
inline constexpr bool kHasOwnUpdate = !requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
inline constexpr bool kHasOwnLateUpdate = !requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};

}  // namespace eng
