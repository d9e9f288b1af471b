#pragma once
// Handles to running tweens and sequences. A handle is a small value (system, slot,
// generation): once its tween has finished or been killed, or the object it is bound to has
// been destroyed, the handle reads inactive and every call on it does nothing. Options are
// set right after creation and chain:
//
//   eng::Tweens::LocalMoveX(t, 2.0f, 0.2f).SetEase(eng::Ease::Linear).OnComplete([] { ... });

#include <cstdint>
#include "engine/core/inline_function.h"

#include "engine/tween/ease.h"

namespace eng {

class TweenSystem;

// Tween and sequence callbacks live inside the tween, so making one never allocates.
using TweenCallback = InlineFunction<void()>;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run backwards
};

class TweenHandle {
public:
    TweenHandle() = default;

    // Running: not finished, not killed, and its object still alive.
    bool IsActive() const;
    // Stops the tween. With `complete` the value jumps to its final state and OnComplete
    // runs first; OnKill runs in both cases. Nothing happens on an inactive handle.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Length of one loop in seconds, without the delay (a sequence: its whole timeline).
    float Duration() const;

    // Options. Sequences run their timeline linearly; their tweens keep their own ease.
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // `loops` -1: for ever; 0 and 1: once.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs once, when the last loop ends (or on Kill(true)).
    TweenHandle& OnComplete(TweenCallback fn);
    // Runs once, whenever the tween stops: completed or killed. Not when its object was
    // destroyed (the tween then stops silently).
    TweenHandle& OnKill(TweenCallback fn);

    // Forgets the tween (does not stop it).
    void Reset() { *this = TweenHandle(); }
    bool operator==(const TweenHandle&) const = default;

protected:
    friend class TweenSystem;

    // Tween and sequence callbacks live inside the tween, so making one never allocates.
    using TweenCallback = InlineFunction<void()>;
    TweenHandle(uint32_t system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    TweenSystem* System() const;

    uint32_t system_ = 0;  // 0 never names a system
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks. The tweens placed in it are driven by the
// sequence (their own handles still read active until the sequence ends). Restart loops
// put every tween back to its start value before each repetition.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    // At the current end of the timeline.
    SequenceHandle& Append(TweenHandle tween);
    // At the same start as the previously placed tween.
    SequenceHandle& Join(TweenHandle tween);
    // At `time` seconds from the sequence's start.
    SequenceHandle& Insert(float time, TweenHandle tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& AppendCallback(TweenCallback fn);
    SequenceHandle& InsertCallback(float time, TweenCallback fn);

    // The options again, returning the sequence so that chains keep their type.
    SequenceHandle& SetDelay(float seconds) {
        TweenHandle::SetDelay(seconds);
        return *this;
    }
    SequenceHandle& SetLoops(int loops, LoopType type = LoopType::Restart) {
        TweenHandle::SetLoops(loops, type);
        return *this;
    }
    SequenceHandle& OnComplete(TweenCallback fn) {
        TweenHandle::OnComplete(std::move(fn));
        return *this;
    }
    SequenceHandle& OnKill(TweenCallback fn) {
        TweenHandle::OnKill(std::move(fn));
        return *this;
    }

private:
    friend class TweenSystem;

    // Tween and sequence callbacks live inside the tween, so making one never allocates.
    using TweenCallback = InlineFunction<void()>;
    SequenceHandle(uint32_t system, uint32_t index, uint32_t generation)
        : TweenHandle(system, index, generation) {}
};

}  // namespace eng
