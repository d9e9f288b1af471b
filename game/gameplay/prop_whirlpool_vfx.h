#pragma once
// The whirlpool effect: goes back to its pool `deadTime` seconds after each time it is shown.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace spinhole {

class ParticleAnim;

class PropWhirlpoolVFX : public eng::Component {
public:
    float deadTime = 0.6f;  // the template may set it
    eng::Ref<ParticleAnim> particleAnim;

    void OnDead();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace spinhole
