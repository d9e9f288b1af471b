// The power-ups, as operations of the run controller: PickProp applies the picked kind
// through one Active... operation, most of which hand the work to the player ball.

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "game/audio/sound_cues.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_layers.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/prop_enum.h"

namespace spinhole {

namespace {
// The whirlpool holds the player and the score balls this long before it collects.
constexpr float kWhirlpoolCollectDelay = 0.3f;
}  // namespace

void GameControl::PickProp(std::string_view id, const glm::vec3& pos) {
    if (!IsInGame()) return;
    const PropEnum prop = GameUtils::GetPropEnumById(id);
    sound::Play(sound::PropClip(static_cast<int32_t>(prop)));
    switch (prop) {
        case PropEnum::Whirlpool:
            ActiveWhirlpool(pos);
            break;
        case PropEnum::Burst:
            ActiveBurst(pos);
            break;
        case PropEnum::Magnet:
            ActiveMagnet(pos);
            break;
        case PropEnum::Jump:
            ActiveJump(pos);
            break;
        case PropEnum::Reward:
            ActiveReward(pos);
            break;
        case PropEnum::Circle:
            ActiveCircle();
            break;
        case PropEnum::Invincibility:
            ActiveInvincibility();
            break;
        default:
            break;  // no power-up: only the event below
    }
    if (GameEvents::HasInstance())
        GameEvents::instance()->Emit(GameEventType::OnPickProp,
                                     FillPayload(pickPropPayload_, id, pos));
}

void GameControl::ActiveWhirlpool(const glm::vec3& pos) {
    lockScoreBallAndPlayerMove_ = true;
    StartCoroutine(CollectWhirlpoolBarrier(pos));
    if (EffectManager::HasInstance())
        EffectManager::instance()->ShowVFXEffect("Prop_Whirlpool_Vfx", pos, nullptr, 0.0f, 1.0f, 0);
}

eng::Routine GameControl::CollectWhirlpoolBarrier(glm::vec3 pos) {
    co_await eng::WaitForSeconds{kWhirlpoolCollectDelay};
    // A pause that began meanwhile keeps its lock; ResumeGame clears it.
    if (!inPause_) lockScoreBallAndPlayerMove_ = false;
    static const eng::LayerMask kBarrierMask = eng::LayerMask::Of(GameLayer("Barrier"));
    // Kept between pulls; a pull started meanwhile waits before it looks, so the list is
    // never refilled while walked here.
    std::vector<eng::Collider*>& found = whirlpoolFound_;
    eng::Physics::OverlapSphere(pos, static_cast<float>(whirlpoolAreaSize), found, kBarrierMask);
    int32_t sum = 0;
    for (eng::Collider* collider : found) {
        BarrierBase* barrier = GameUtils::GetBallBaseByCollider<BarrierBase>(collider);
        // A barrier has two boxes: the second one finds it dead already.
        if (!barrier || barrier->isDead) continue;
        sum += barrier->score;
        barrier->ActiveWhirlpool();
        barrier->MoveToPos(pos, whirlpoolBarrierMoveSpeed);
    }
    if (sum > 0) sound::Play(sound::kBarrierBreak);  // the barriers swallowed
    AddScore(sum, pos);
}

void GameControl::ActiveBurst(const glm::vec3& pos) {
    if (BallManager::HasInstance()) BallManager::instance()->CreatePropBurstParts(pos);
    if (EffectManager::HasInstance())
        EffectManager::instance()->ShowVFXEffect("Prop_Burst_Vfx", pos, nullptr, 0.0f, 1.0f, 0);
}

void GameControl::ActiveMagnet(const glm::vec3& /*pos*/) {
    if (eng::IsLive(playerBall_)) playerBall_->ActiveMagnet(magnetRadius, magnetSpeed, magnetTime);
}

void GameControl::ActiveJump(const glm::vec3& /*pos*/) {
    if (eng::IsLive(playerBall_)) playerBall_->ActiveJump(jumpRatio);
}

void GameControl::ActiveReward(const glm::vec3& /*pos*/) {
    if (eng::IsLive(playerBall_))
        playerBall_->ActiveReward(rewardTime, [this] { ActiveRewardEnd(); });
    if (BallManager::HasInstance()) BallManager::instance()->RefreshScoreBallAndBarrierMat(true);
    ChangeMusic(BgmEnum::Reward, true, false);
}

void GameControl::ActiveRewardEnd() {
    if (BallManager::HasInstance()) BallManager::instance()->RefreshScoreBallAndBarrierMat(false);
    ResumeFightMusic();
}

void GameControl::ActiveCircle() {
    if (eng::IsLive(playerBall_))
        playerBall_->ActiveCircle(circleMaxSpeed, circleRotationAdditionSpeed);
}

void GameControl::ActiveInvincibility() {
    if (eng::IsLive(playerBall_)) playerBall_->ActiveInvincibility(invincibilityTime);
}

}  // namespace spinhole
