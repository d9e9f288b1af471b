#pragma once
// Advances every registered Animation once per frame (step 8 of the frame). Animations
// register themselves when added and leave when finally destroyed; disabled or inactive
// ones are skipped.

#include <cstddef>
#include <vector>

namespace eng {

class Animation;

class AnimationSystem {
public:
    void Register(Animation* animation);
    void Unregister(Animation* animation);
    void Step(float dt);
    size_t count() const;

private:
    std::vector<Animation*> animations_;  // null where one left during a step
    bool stepping_ = false;
    bool hasHoles_ = false;
};

}  // namespace eng
