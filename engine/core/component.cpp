/*
 * Switches a component on and off and forwards its timed work. The enabled state is mirrored into
 * the blocker bits, and the enable and disable hooks pass through guards that keep them paired.
 * Delayed calls and coroutines go to the engine's scheduler under this component's id, so they
 * need an owner, through which the engine is reached.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The bit changes before the hooks run, so isActiveAndEnabled already gives the new answer
    // inside them.
    SetBlocker(kDisabled, !enabled);
    if (enabled) EngineSwitchedOn();
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy() || !IsAlive()) return;
    if (enabled)
        CallOnEnable();
    else
        CallOnDisable();
}

void Component::CallOnEnable() {
    if (enabledCalled_) return;
    // Set before the hook, so an OnEnable that disables its own component still gets the matching
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
}

void Component::CallOnDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    OnDisable();
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    Engine& e = owner_->engine();
    // The scheduler takes an absolute due time: at game time 10, a delay of 0.5 gives 10.5.
    e.scheduler().Invoke(id(), name, e.time().time + delay, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float firstDelay, float period,
                                std::function<void()> fn) {
    Engine& e = owner_->engine();
    e.scheduler().InvokeRepeating(id(), name, e.time().time + firstDelay, period, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    owner_->engine().scheduler().CancelInvoke(id(), name);
}

void Component::CancelInvoke() {
    owner_->engine().scheduler().CancelAllInvokes(id());
}

bool Component::IsInvoking(std::string_view name) const {
    return owner_->engine().scheduler().IsInvoking(id(), name);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // The enabled flag is not asked, so a disabled component on an active object can still start a
    // routine.
    if (!owner_->activeInHierarchy() || !IsAlive()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner_->name() +
                     "' is inactive");
        // The routine was created suspended, so its body has not run when it is destroyed here.
        return {};
    }
    Engine& e = owner_->engine();
    return e.scheduler().Start(id(), std::move(routine), e.time().time, e.time().frameCount);
}

void Component::StopCoroutine(RoutineId id) {
    if (id) owner_->engine().scheduler().Stop(id);
}

void Component::StopAllCoroutines() {
    owner_->engine().scheduler().StopAll(id());
}

bool Component::IsCoroutineRunning(RoutineId id) const {
    return owner_->engine().scheduler().IsRunning(id);
}

}  // namespace eng
