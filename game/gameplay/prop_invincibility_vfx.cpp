/*
 * Counts down a shield's remaining time and, near the end, loops a tween on the material's "flash"
 * until the object is disabled. Awake finds the material and keeps a reference to its particle
 * system, which StartBlink and OnDisable check before they use the raw material pointer. InitTime
 * arms the countdown; running out does not end the effect, which takes a call to InvincibilityEnd.
 */
#include "game/gameplay/prop_invincibility_vfx.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/gameplay/particle_anim.h"

namespace spinhole {

namespace {
// The blink starts when this much of the countdown is left.
constexpr float kBlinkLead = 1.0f;
constexpr float kFlashStep = 0.1f;
}  // namespace

void PropInvincibilityVFX::Awake() {
    particleAnim = GetComponent<ParticleAnim>();
    auto* particles = GetComponent<eng::ParticleSystem>();
    if (!particles) particles = GetComponentInChildren<eng::ParticleSystem>(true);
    if (particles) {
        curMaterial = &particles->material();
        materialOwner_ = particles;
    }
}

void PropInvincibilityVFX::InitTime(float time) {
    isInBlink = false;
    remainTime = time;
}

void PropInvincibilityVFX::Update() {
    if (remainTime < 0.0f) return;
    remainTime -= eng::Time::deltaTime();
    if (remainTime <= kBlinkLead) StartBlink();
}

void PropInvincibilityVFX::StartBlink() {
    // Update calls this on each frame of the last second, so the flag keeps the sequence from
    // being rebuilt every time.
    if (isInBlink) return;
    isInBlink = true;
    blinkSeq.Kill();
    eng::Object* owner = materialOwner_.get();
    if (!owner || !curMaterial) return;
    flashAtRest_ = curMaterial->GetFloat("flash");
    blinkSeq = eng::Tweens::Sequence(owner);
    // One loop lasts 0.2 s: 0.1 s to reach 2, then 0.1 s to reach 5.
    blinkSeq.Append(eng::Tweens::MaterialFloat(owner, curMaterial, "flash", 2.0f, kFlashStep))
        .Append(eng::Tweens::MaterialFloat(owner, curMaterial, "flash", 5.0f, kFlashStep))
        .SetLoops(-1, eng::LoopType::Restart);
}

void PropInvincibilityVFX::OnDisable() {
    // A pooled shield comes back unblinking: the blink is cut wherever it was.
    if (blinkSeq.IsActive() && curMaterial && materialOwner_)
        curMaterial->SetFloat("flash", flashAtRest_);
    blinkSeq.Kill();
    blinkSeq.Reset();
    isInBlink = false;
}

void PropInvincibilityVFX::InvincibilityEnd() {
    if (ParticleAnim* anim = particleAnim.get()) anim->RecycleGameObj();
}

}  // namespace spinhole
