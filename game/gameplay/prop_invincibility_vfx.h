#pragma once
// The shield effect of timed invincibility, on the player ball. It counts its own time (also
// while the run is paused) and blinks its material's "flash" from 1 second before the end;
// the player ball hands it back to its pool when the invincibility ends.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace spinhole {

class ParticleAnim;

class PropInvincibilityVFX : public eng::Component {
public:
    float remainTime = 0.0f;
    bool isInBlink = false;
    eng::Ref<ParticleAnim> particleAnim;
    // The particle renderer's own copy of its material.
    eng::Material* curMaterial = nullptr;
    eng::SequenceHandle blinkSeq;

    // Arms the countdown; a blink already running goes on.
    void InitTime(float time);
    void StartBlink();
    void InvincibilityEnd();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Ref<eng::Object> materialOwner_;  // the renderer holding curMaterial
    float flashAtRest_ = 0.0f;             // "flash" before the blink began
};

}  // namespace spinhole
