/*
 * Pulls nearby score balls to the object it sits on until a scheduled end removes the component.
 * The Init calls may be repeated on a running magnet: they overwrite the reach and restart the
 * lifetime, while the effect is kept. Update does the pulling and OnDeadTimeEnd cleans up.
 */
#include "game/gameplay/magnet_comp.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "game/foundation/game_layers.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/particle_anim.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {

namespace {
// Each pulled ball's own drift stays locked this long, renewed every frame in reach.
constexpr float kLockSeconds = 1.0f;
}  // namespace

void MagnetComp::InitRadiusAndSpeed(float r, float s) {
    radius = r;
    speed = s;
}

void MagnetComp::InitDeadTime(float time, std::function<void()> cb) {
    // Without this the end scheduled by an earlier pickup would still fire and cut the renewed
    // time short.
    CancelInvoke("OnDeadTimeEnd");
    Invoke("OnDeadTimeEnd", time, [this] { OnDeadTimeEnd(); });
    onDeadCb = std::move(cb);
}

void MagnetComp::InitEffect() {
    if (effectGo || !EffectManager::HasInstance()) return;
    effectGo = EffectManager::instance()->ShowVFXEffect("Prop_Magnet_Vfx", glm::vec3(0.0f),
                                                        transform(), 0.0f, 1.0f, 0);
}

void MagnetComp::OnDeadTimeEnd() {
    // The effect is handed back through its own ParticleAnim before the magnet goes, because
    // nothing else here would end it.
    if (eng::GameObject* effect = effectGo.get()) {
        if (auto* anim = effect->GetComponent<ParticleAnim>()) anim->RecycleGameObj();
        effectGo.reset();
    }
    eng::Engine::Get().Destroy(this);
    if (onDeadCb) {
        // Moved out first, so the member is already empty while the callback runs and it cannot be
        // called twice.
        auto cb = std::move(onDeadCb);
        onDeadCb = nullptr;
        cb();
    }
}

void MagnetComp::Update() {
    static const eng::LayerMask kScoreBallMask = eng::LayerMask::Of(GameLayer("ScoreBall"));
    const glm::vec3 center = transform()->position();
    const int found = eng::Physics::OverlapSphereNonAlloc(center, radius, colliderList.data(),
                                                          kColliderSlots, kScoreBallMask);
    // Only the first `found` slots belong to this frame; later ones may still hold colliders of an
    // earlier query.
    for (int i = 0; i < found; ++i) {
        auto* ball =
            GameUtils::GetBallBaseByCollider<ScoreBall>(colliderList[static_cast<size_t>(i)]);
        if (!ball) continue;
        ball->LockMove(kLockSeconds);
        // The target is this frame's centre, so the pull follows the moving player ball.
        ball->MoveToPos(center, speed);
    }
}

}  // namespace spinhole
