#pragma once
// The player ball's visible model: plays "change" when the ball bounces up and "down" when
// it falls back (each once per swing), and faces the ball's direction of travel.

#include "engine/anim/animation.h"
#include "engine/core/component.h"

namespace spinhole {

class PlayerBallAnimControl : public eng::Component {
public:
    eng::Animation* ballAnimator = nullptr;  // set in the scene

    bool isInUp() const { return isInUp_; }

    void PlayUpAnim();
    void PlayDownAnim();
    // World orientation: r degrees about the vertical axis, no tilt.
    void SetBallRotate(float r);

private:
    bool isInUp_ = false;
};

}  // namespace spinhole
