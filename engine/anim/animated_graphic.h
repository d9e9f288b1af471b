#pragma once
// What an animation clip's alpha and colour tracks drive. Graphics components (texts,
// images, sprite and mesh renderers) implement it; an Animation finds it on its own scene
// object.

#include "engine/render/material.h"

namespace eng {

class AnimatedGraphic {
public:
    virtual ~AnimatedGraphic() = default;
    // The alpha alone (the colour's rgb stay).
    virtual void SetAnimatedAlpha(float alpha) = 0;
    virtual void SetAnimatedColor(const Color& color) = 0;

protected:
    AnimatedGraphic() = default;
    AnimatedGraphic(const AnimatedGraphic&) = default;
    AnimatedGraphic& operator=(const AnimatedGraphic&) = default;
};

}  // namespace eng
