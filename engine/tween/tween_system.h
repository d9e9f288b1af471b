#pragma once
namespace eng {
class TweenSystem {
public:
    void Step(float) {}
    void Clear() {}
};
}  // namespace eng
