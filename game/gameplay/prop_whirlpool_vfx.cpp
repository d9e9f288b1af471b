/*
 * Each time the object is enabled, restarts the timed call that hands it back through its
 * ParticleAnim.
 */
#include "game/gameplay/prop_whirlpool_vfx.h"

#include "engine/core/game_object.h"
#include "game/gameplay/particle_anim.h"

namespace spinhole {

void PropWhirlpoolVFX::Awake() {
    particleAnim = GetComponent<ParticleAnim>();
}

void PropWhirlpoolVFX::OnEnable() {
    // Drops a call still pending from an earlier showing, which could end this one early.
    CancelInvoke("OnDead");
    Invoke("OnDead", deadTime, [this] { OnDead(); });
}

void PropWhirlpoolVFX::OnDead() {
    if (ParticleAnim* anim = particleAnim.get()) anim->RecycleGameObj();
}

}  // namespace spinhole
