/*
 * Moves a burst fragment a step each frame and ends it through ItemDead, either by the timed call
 * or on touching a barrier.
 */
#include "game/gameplay/prop_burst_item.h"

#include "engine/core/time.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/game_utils.h"

namespace spinhole {

void PropBurstItem::InitDeadTime(float t) {
    Invoke("OnTimeEnd", t, [this] { OnTimeEnd(); });
}

void PropBurstItem::OnTimeEnd() {
    ItemDead(true, false);
}

void PropBurstItem::Update() {
    if (isDead) return;
    transform()->Translate(glm::vec3(0.0f, 0.0f, selfMoveSpeed * eng::Time::deltaTime()));
}

void PropBurstItem::OnTriggerEnter(eng::Collider* other) {
    auto* barrier = GameUtils::GetBallBaseByCollider<BarrierBase>(other);
    // Contacts with anything but a barrier are ignored, so the fragment flies on.
    if (!barrier) return;
    barrier->ItemDead(true, false);
    ItemDead(true, false);
}

}  // namespace spinhole
