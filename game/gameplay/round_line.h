#pragma once
// A sprite that pulses while the player ball is in the second half of a turn and fades
// out when the round is completed.

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace eng {
class SpriteRenderer;
}

namespace spinhole {

class RoundLine : public eng::Component {
public:
    bool inPlayRoundAnim = false;
    eng::SpriteRenderer* spriteRenderer = nullptr;
    eng::SequenceHandle curAnim;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void StartRoundAnim();
    void StopRoundAnim();
};

}  // namespace spinhole
