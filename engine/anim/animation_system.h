#pragma once
namespace eng {
class AnimationSystem {
public:
    void Step(float) {}
};
}  // namespace eng
