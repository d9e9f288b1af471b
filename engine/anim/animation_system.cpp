/*
 * Keeps raw pointers to the registered animations and advances the active ones in registration
 * order. An animation that leaves during a step only has its slot nulled, and the holes are erased
 * once the step ends.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"

namespace eng {

void AnimationSystem::Register(Animation* animation) {
    animations_.push_back(animation);
}

void AnimationSystem::Unregister(Animation* animation) {
    for (auto& slot : animations_)
        if (slot == animation) {
            slot = nullptr;
            hasHoles_ = true;
        }
    // Erasing during a step would shift later entries under the running index, skipping one and
    // running past the shortened list.
    if (!stepping_ && hasHoles_) {
        std::erase(animations_, nullptr);
        hasHoles_ = false;
    }
}

void AnimationSystem::Step(float dt) {
    stepping_ = true;
    // Animations added during the step wait for the next one.
    const size_t count = animations_.size();
    // Goes by index because a Register during the step may reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Animation* animation = animations_[i];
        if (!animation || !animation->IsAlive() || !animation->isActiveAndEnabled()) continue;
        animation->Advance(dt);
    }
    stepping_ = false;
    if (hasHoles_) {
        std::erase(animations_, nullptr);
        hasHoles_ = false;
    }
}

size_t AnimationSystem::count() const {
    return static_cast<size_t>(std::count_if(animations_.begin(), animations_.end(),
                                             [](const Animation* a) { return a != nullptr; }));
}

}  // namespace eng
