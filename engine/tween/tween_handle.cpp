/*
 * Forwards each handle call to the current tween system, passing slot and generation so that the
 * system can reject a stale handle. Options return the handle itself even when nothing was done,
 * which keeps chains working. The sequence calls work out a start time and leave the placing to
 * the system.
 */
#include "engine/tween/tween_system.h"

namespace eng {

// The id comparison makes handles from an earlier system inactive instead of letting them reach a
// slot of the current one.
TweenSystem* TweenHandle::System() const {
    TweenSystem* system = TweenSystem::Current();
    return system && system_ != 0 && system->id_ == system_ ? system : nullptr;
}

// During OnComplete and OnKill the slot still resolves but is no longer running, so this is
// already false there while Duration() still answers.
bool TweenHandle::IsActive() const {
    TweenSystem* system = System();
    if (!system) return false;
    const TweenSystem::Tween* t = system->Resolve(index_, generation_);
    return t && system->IsRunning(*t);
}

void TweenHandle::Kill(bool complete) {
    if (TweenSystem* system = System()) system->Kill(index_, generation_, complete);
}

float TweenHandle::Duration() const {
    TweenSystem* system = System();
    return system ? system->DurationOf(index_, generation_) : 0.0f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenSystem* system = System()) system->SetEase(index_, generation_, ease);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenSystem* system = System()) system->SetDelay(index_, generation_, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenSystem* system = System()) system->SetLoops(index_, generation_, loops, type);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(TweenCallback fn) {
    if (TweenSystem* system = System()) system->SetOnComplete(index_, generation_, std::move(fn));
    return *this;
}

TweenHandle& TweenHandle::OnKill(TweenCallback fn) {
    if (TweenSystem* system = System()) system->SetOnKill(index_, generation_, std::move(fn));
    return *this;
}

// Starts at the timeline's length. Appending 0.2 s and then 0.3 s places them at 0 and 0.2;
// joining 0.5 s also starts at 0.2 and makes the length 0.7. A tween's delay and loops must be set
// before placing, as its span is taken then.
SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
    if (TweenSystem* system = System())
        system->Place(index_, generation_, system->EndOf(index_, generation_), tween, true);
    return *this;
}

// Passes false because the shared start is unchanged, so further joins line up with it.
SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
    if (TweenSystem* system = System())
        system->Place(index_, generation_, system->LastPlacedOf(index_, generation_), tween, false);
    return *this;
}

// Also moves the start that a following Join uses, even if this tween lies earlier than others.
SequenceHandle& SequenceHandle::Insert(float time, TweenHandle tween) {
    if (TweenSystem* system = System())
        system->Place(index_, generation_, time < 0 ? 0.0 : time, tween, true);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (TweenSystem* system = System()) system->AppendInterval(index_, generation_, seconds);
    return *this;
}

// Callbacks and intervals leave the last placed start alone, so a later Join still lines up with
// the last tween.
SequenceHandle& SequenceHandle::AppendCallback(TweenCallback fn) {
    if (TweenSystem* system = System())
        system->PlaceCallback(index_, generation_, system->EndOf(index_, generation_),
                              std::move(fn));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float time, TweenCallback fn) {
    if (TweenSystem* system = System())
        system->PlaceCallback(index_, generation_, time < 0 ? 0.0 : time, std::move(fn));
    return *this;
}

}  // namespace eng
