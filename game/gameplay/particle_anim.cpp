/*
 * Returns a finished effect to the effect manager, or destroys it when there is none. Awake hooks
 * the particle system's stop event to the same method that owners call directly.
 */
#include "game/gameplay/particle_anim.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/effect_manager.h"

namespace spinhole {

void ParticleAnim::Awake() {
    auto* particles = GetComponent<eng::ParticleSystem>();
    if (!particles) particles = GetComponentInChildren<eng::ParticleSystem>(true);
    if (!particles) return;
    // Captures a checked reference, since the handler may outlive this component.
    particles->onStopped = [self = eng::Ref<ParticleAnim>(this)] {
        if (self) self->RecycleGameObj();
    };
}

void ParticleAnim::RecycleGameObj() {
    if (EffectManager::HasInstance())
        EffectManager::instance()->RecycleVFXEffect(prefabName, gameObject());
    else
        eng::Engine::Get().Destroy(gameObject());
}

}  // namespace spinhole
