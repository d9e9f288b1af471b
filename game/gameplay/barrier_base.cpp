/*
 * Turns trigger contacts and whirlpool catches into a barrier's death, score and removal. Whatever
 * the cause, the ending goes through ItemDead, where isDead stops a second unforced death and the
 * cap count is given back once. A death with destroySelf false leaves the barrier standing until a
 * forced call takes it away: UpdateWhirlpoolPull on arrival, or OnGameStart after it ended the
 * run.
 */
#include "game/gameplay/barrier_base.h"
#include "game/audio/haptics.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/death_moment.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/move_towards.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/prop_burst_item.h"

namespace spinhole {

namespace {
constexpr std::string_view kPlayerTag = "Player";
// A pulled barrier is removed this close to the whirlpool's centre.
constexpr float kArriveDistance = 0.1f;
constexpr int kBrokenEffectPoolSize = 5;

bool IsPlayer(const eng::Collider* other) {
    return eng::IsLive(other) && other->gameObject()->CompareTag(kPlayerTag);
}
}  // namespace

// Clears what an earlier life may have left, since barriers are pooled: a stale moveSpeed would
// drag the new one towards an old whirlpool. Without a config row the score is 0.
void BarrierBase::OnInit() {
    score = ballConfig ? ballConfig->score : 0;
    isActiveWhirlpool = false;
    movePos = glm::vec3(0.0f);
    moveSpeed = 0.0f;
}

void BarrierBase::AddScore() {
    if (GameControl::HasInstance())
        GameControl::instance()->AddScore(score, transform()->position());
}

void BarrierBase::PlayerJump() {
    if (GameControl::HasInstance()) GameControl::instance()->ColliderPlayer();
}

void BarrierBase::AddBarrierCount() {
    if (countedInBarrierCap_ || !BallManager::HasInstance()) return;
    countedInBarrierCap_ = true;
    BallManager::instance()->AddBarrierCount();
}

void BarrierBase::DecBarrierCount() {
    // A barrier that was never counted, or has already left the count, must not lower it.
    if (!countedInBarrierCap_) return;
    countedInBarrierCap_ = false;
    if (BallManager::HasInstance()) BallManager::instance()->DecBarrierCount();
}

void BarrierBase::ShowBrokenEffect() {
    Haptics::Pulse(HapticPulse::Break);
    if (!EffectManager::HasInstance()) return;
    EffectManager::instance()->ShowVFXEffect("Black_Broken", transform()->position(), nullptr, 0.0f,
                                             transform()->localScale().x * particleEffectScale,
                                             kBrokenEffectPoolSize);
}

void BarrierBase::ItemDead(bool destroySelf, bool forceDestroy) {
    if (isDead && !forceDestroy) return;
    BallBase::ItemDead(destroySelf, forceDestroy);
    // Lowers the cap count on the first death only: a barrier dead in place and recycled
    // later (forced) has already left the count.
    DecBarrierCount();
}

// Sets no target itself: until MoveToPos gives a speed, the dead barrier stays where it was
// caught.
void BarrierBase::ActiveWhirlpool() {
    isActiveWhirlpool = true;
    ItemDead(false, false);
}

void BarrierBase::MoveToPos(const glm::vec3& pos, float speed) {
    movePos = pos;
    moveSpeed = speed;
}

void BarrierBase::OnLifeBoxColliderTrigger(eng::Collider* other) {
    if (isDead) return;
    // A burst fragment breaks the barrier itself, without a score.
    if (GameUtils::GetBallBaseByCollider<PropBurstItem>(other)) return;
    // Any other collider scores here, but only the player is bounced.
    AddScore();
    if (IsPlayer(other)) PlayerJump();
    ItemDead(true, false);
    ShowBrokenEffect();
}

void BarrierBase::OnDeadBoxColliderTrigger(eng::Collider* other, eng::GameObject* part) {
    if (isDead || !IsPlayer(other)) return;
    const PlayerBall* player =
        GameControl::HasInstance() ? GameControl::instance()->playerBall() : nullptr;
    // With no player ball to ask, the contact counts as vulnerable.
    if (player && player->isInvincibility()) {
        AddScore();
        PlayerJump();
        ItemDead(true, false);
        ShowBrokenEffect();
        return;
    }
    // Dead before the run ends, so further contacts stop at the isDead check; not destroyed, so
    // the block is still there to be marked.
    ItemDead(false, false);
    if (DeathMoment::HasInstance()) DeathMoment::instance()->KilledByBlock(part);
    if (GameControl::HasInstance()) GameControl::instance()->EndGame();
    if (!listensForGameStart_ && GameEvents::HasInstance()) {
        listensForGameStart_ = true;
        GameEvents::instance()->AddEvent(GameEventType::GameStart,
                                         {this, &BarrierBase::OnGameStart});
    }
}

void BarrierBase::OnGameStart(const GameEventPayload& /*param*/) {
    // Unsubscribed before pooling, or a later GameStart would remove the object in its next life.
    if (listensForGameStart_ && GameEvents::HasInstance()) {
        listensForGameStart_ = false;
        GameEvents::instance()->RemoveEvent(GameEventType::GameStart,
                                            {this, &BarrierBase::OnGameStart});
    }
    ItemDead(true, true);
}

void BarrierBase::Update() {
    UpdateWhirlpoolPull();
}

void BarrierBase::UpdateWhirlpoolPull() {
    if (moveSpeed == 0.0f) return;
    if (GameControl::HasInstance() && GameControl::instance()->lockBarrierMove()) return;
    const glm::vec3 next =
        MoveTowards(transform()->position(), movePos, moveSpeed * eng::Time::deltaTime());
    transform()->SetPosition(next);
    // Forced, because a caught barrier is already dead. At speed 20 and 0.016 s frames a step is
    // 0.32, so from 1.0 away the distances run 0.68, 0.36, 0.04 and the third frame removes it.
    if (glm::length(next - movePos) < kArriveDistance) ItemDead(true, true);
}

}  // namespace spinhole
