/*
 * Moves the player ball: a height driven by velocity and gravity, and a rotation driven by touch.
 * GameControl's events reset it, bounce it and hide it, while Update advances it only in play and
 * unlocked. Power-ups arrive as Active... calls that set timers, flags or speeds, which the update
 * steps then read and run down. Falling to the dead height either bounces the ball, if something
 * makes it invincible, or ends the run through GameControl.
 */
#include "game/gameplay/player_ball.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/audio/audio_manager.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/death_moment.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/magnet_comp.h"
#include "game/gameplay/particle_anim.h"
#include "game/gameplay/player_ball_anim_control.h"
#include "game/gameplay/player_input.h"
#include "game/gameplay/prop_invincibility_vfx.h"
#include "game/progress/ball_skin.h"
#include "game/progress/player_manager.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {

namespace {

constexpr const char* kShieldPool = "Prop_Invincibility_Vfx";
constexpr const char* kShieldPath = "VFX/Prop_Invincibility_Vfx";
constexpr const char* kDeathEffect = "Role_Die";
constexpr float kCircleAfterglow = 1.0f;  // seconds of invincibility after the circle

// Looked up at each use instead of being stored, so callers must handle null.
GameControl* Control() {
    return GameControl::HasInstance() ? GameControl::instance() : nullptr;
}

void PlaySound(std::string_view path) {
    if (AudioManager::HasInstance()) AudioManager::instance()->PlayEffect(path);
}

}  // namespace

// Any one source is enough, and each ends on its own: timers, the circle, the grace period after
// it, or debug mode. CheckHeightDead relies on this to choose between a bounce and the end of the
// run.
bool PlayerBall::isInvincibility() const {
    const GameControl* control = Control();
    return invincibilityRemainTime > 0.0f || isActiveCircle || rewardRemainTime > 0.0f ||
           hasTempInvincibility || (control && control->debugMode);
}

bool PlayerBall::IsInTouch() const {
    return eng::IsLive(playerInput) && playerInput->hasTouch();
}

void PlayerBall::Awake() {
    BallBase::Awake();
    playerInput = GetComponent<PlayerInput>();
}

void PlayerBall::Start() {
    GameControl* control = Control();
    if (!control) {
        eng::Log::Error("GameControl not instance");
        // Without a controller the ball stays unregistered and unsubscribed, and Update returns at
        // once.
        inert_ = true;
        return;
    }
    control->RegisterPlayerBall(this);
    // Bounce speed lost per unit of height between the two attenuation heights, which must differ.
    // With speeds 10 and 4 over heights 20 to 50 it is 0.2, so Jump at height 35 starts from 10 -
    // 15 x 0.2 = 7.
    attenuationRatio = (velocityOnCollider - minVelocityOnCollider) /
                       (endAttenuationHeight - startAttenuationHeight);
    rotationSpeed.toSpeed = 0.0f;
    rotationSpeed.additionSpeed = rotationAdditionSpeed;
    rotationSpeed.decAdditionSpeed = 2.0f * rotationAdditionSpeed;
    if (GameEvents::HasInstance()) {
        GameEvents& events = *GameEvents::instance();
        events.AddEvent(GameEventType::GameStart, {this, &PlayerBall::OnGameStart});
        events.AddEvent(GameEventType::GameEnd, {this, &PlayerBall::OnGameEnd});
        events.AddEvent(GameEventType::OnCollider, {this, &PlayerBall::OnColliderHit});
    }
}

void PlayerBall::OnDestroy() {
    BallBase::OnDestroy();
    if (GameControl::HasInstance()) GameControl::instance()->UnregisterPlayerBall(this);
}

void PlayerBall::ResetRole() {
    // OnGameEnd switched the object off, so a new start has to switch it on again.
    gameObject()->SetActive(true);
    maxHeight_ = kResetHeight;
    height = kResetHeight;
    velocity = 0.0f;
    // The chosen ball is read again at each start, with the default id of a fresh PlayerData when
    // there is no player manager.
    if (eng::IsLive(ballSkin)) {
        if (PlayerManager::HasInstance())
            ballSkin->InitSkinId(PlayerManager::instance()->playerData().ballId);
        else
            ballSkin->InitSkinId(PlayerData{}.ballId);
    }
    RefreshView();
}

void PlayerBall::OnGameStart() {
    ResetRole();
}

void PlayerBall::OnGameEnd() {
    gameObject()->SetActive(false);
    // The effect gets the ball's position and rotation but not its transform, as the ball's object
    // is already inactive.
    if (EffectManager::HasInstance())
        EffectManager::instance()->ShowVFXEffect(kDeathEffect, transform()->position(), nullptr,
                                                 rotation, 1.0f, 0);
}

void PlayerBall::OnColliderHit() {
    Jump(1.0f);
}

void PlayerBall::Update() {
    if (inert_) return;
    const GameControl* control = Control();
    // A lock freezes the reward and invincibility times along with the movement, since both are
    // counted down below. The grace period after the circle is timed by a coroutine instead.
    if (!control || !control->IsInGame() || control->lockScoreBallAndPlayerMove()) return;
    UpdateHeight();
    UpdateRotation();
    UpdateRewardTime();
    UpdateInvincibilityTime();
    RefreshView();
    CheckGuide();
}

// Integrates one frame, updating the velocity first and moving with the new value. The circle
// power-up holds the height and keeps the velocity at zero, so the ball starts falling from rest
// afterwards.
void PlayerBall::UpdateHeight() {
    if (isActiveCircle) {
        velocity = 0.0f;
        return;
    }
    const float dt = eng::Time::deltaTime();
    const float gravityScale = rewardRemainTime > 0.0f ? 3.0f : 1.0f;
    // Half of `gravity` is the real acceleration, tripled in a reward phase: with gravity 20 and a
    // 0.1 s frame the velocity drops by 1, or by 3. KeepUpFor uses the same factors and must
    // change with this line.
    const float v = velocity + gravityScale * (-0.5f * gravity * dt);
    velocity = v;
    // The first falling frame ends the jump look and the combo, so only bounces with no fall
    // between them add up.
    if (v < 0.0f) {
        CheckJumpEnd();
        multipleJumpHit = 0;
    }
    height += v * dt;
    if (height > maxHeight_) maxHeight_ = height;
    CheckHeightDead();
    // A position is the height times a direction, so a negative height would put the ball on the
    // opposite side of the centre.
    if (height < 0.0f) height = 0.0f;
    if (v <= 0.0f && eng::IsLive(ballAnimControl)) ballAnimControl->PlayDownAnim();
}

void PlayerBall::CheckHeightDead() {
    if (height > deadHeight) return;
    GameControl* control = Control();
    if (!control) return;
    if (isInvincibility()) {
        // Comes back as the OnCollider event, whose handler makes the ball jump, so an invincible
        // ball bounces off the hole.
        control->ColliderPlayer();
        return;
    }
    if (DeathMoment::HasInstance()) DeathMoment::instance()->KilledByHole();
    control->EndGame();
}

void PlayerBall::CheckJumpEnd() {
    // Falling frames call this repeatedly; the test limits the material change to the one that
    // ends the jump.
    if ((activePropState & GameUtils::activeJump) == 0) return;
    activePropState &= ~GameUtils::activeJump;
    if (eng::IsLive(ballSkin)) ballSkin->ChangeSkinMaterial();
}

// Sets the velocity rather than adding to it, so a bounce does not depend on how fast the ball was
// falling. The base speed shrinks with height, from the full value below the start height to the
// minimum above the end height. A reward phase doubles the result to go with its stronger gravity:
// a jump power-up with ratio 2 then gives 4 times the base.
void PlayerBall::Jump(float ratio) {
    float base;
    if (height < startAttenuationHeight)
        base = velocityOnCollider;
    else if (height > endAttenuationHeight)
        base = minVelocityOnCollider;
    else
        base = velocityOnCollider - (height - startAttenuationHeight) * attenuationRatio;
    velocity = base * ratio;
    if (rewardRemainTime > 0.0f) velocity *= 2.0f;
    if (eng::IsLive(ballAnimControl)) ballAnimControl->PlayUpAnim();
    AddMultipleJumpHit();
}

// Raises the velocity just enough for the ball to be at least `margin` above the dead height after
// `seconds`; a faster ball keeps its speed. A time of zero or less returns early, which also
// avoids the division by zero, and during the circle the height is held anyway.
void PlayerBall::KeepUpFor(float seconds, float margin) {
    if (seconds <= 0.0f || isActiveCircle) return;
    // The height after t seconds is h + v t - a t^2 / 2, lowest at one of the window's ends;
    // at t = 0 the ball is where it is, so only the end counts.
    const float pull = (rewardRemainTime > 0.0f ? 3.0f : 1.0f) * 0.5f * gravity;
    // Solves h + v t - a t^2 / 2 = dead height + margin for v. With dead height 5, margin 1,
    // height 8, pull 10 and 2 seconds: (6 - 8 + 20) / 2 = 9, and 8 + 18 - 20 is 6 again.
    const float needed = (deadHeight + margin - height + 0.5f * pull * seconds * seconds) / seconds;
    velocity = std::max(velocity, needed);
}

// Counts bounces since the last falling frame. The first one reports 1, for which MultipleHitConst
// has an empty text.
void PlayerBall::AddMultipleJumpHit() {
    ++multipleJumpHit;
    if (multipleJumpHit < 1) return;
    if (GameControl* control = Control())
        control->ShowMultipleHit(multipleJumpHit, transform()->position());
}

void PlayerBall::CheckAndRefreshRotationSpeed() {
    if (isActiveCircle) return;  // the circle power-up owns the target while it runs
    const GameControl* control = Control();
    const bool touching = IsInTouch() && control && control->IsInGame();
    rotationSpeed.toSpeed = touching ? maxRotationSpeed : 0.0f;
}

void PlayerBall::UpdateRotation() {
    CheckAndRefreshRotationSpeed();
    const float s = rotationSpeed.UpdateSpeed(0.0f);
    // The circle has no timer: it ends when the speed reaches its target. The exact comparison
    // needs UpdateSpeed to return the target value itself at that point.
    if (s == maxRotationSpeed && isActiveCircle) {
        PropCircleEnd();
        return;
    }
    if (s == 0.0f) return;
    rotation += s * eng::Time::deltaTime();
    // Must be tested before the fold below, which hides the full turn: 358 degrees plus 360 per
    // second over 0.02 s is 365.2, which adds a round and leaves 5.2.
    if (rotation >= 360.0f) {
        if (GameControl* control = Control()) control->AddRound();
    }
    rotation = std::fmod(rotation, 360.0f);
    if (eng::IsLive(ballAnimControl)) ballAnimControl->SetBallRotate(rotation);
}

void PlayerBall::UpdateRewardTime() {
    if (rewardRemainTime <= 0.0f) return;
    rewardRemainTime -= eng::Time::deltaTime();
    if (rewardRemainTime > 0.0f) return;
    rewardRemainTime = 0.0f;
    // Cleared before the call, so a callback that starts a new phase keeps its own.
    std::function<void()> cb = std::exchange(rewardEndCb, nullptr);
    if (cb) cb();
}

void PlayerBall::UpdateInvincibilityTime() {
    if (invincibilityRemainTime <= 0.0f) return;
    invincibilityRemainTime -= eng::Time::deltaTime();
    if (invincibilityRemainTime > 0.0f) return;
    invincibilityRemainTime = 0.0f;
    InvincibilityEnd();
}

// Runs the tutorial checks once per descent: rising above the guide height arms them, and the
// first frame at or below it fires them and disarms.
void PlayerBall::CheckGuide() {
    if (!GuideManager::HasInstance()) return;
    GuideManager& guide = *GuideManager::instance();
    if (!guide.HasGuide()) return;
    if (height > kGuideHeight) {
        canGuide = true;
        return;
    }
    if (!canGuide) return;
    canGuide = false;
    guide.CheckGuide(GuideId::NoBlackCenter);
    guide.CheckGuide(GuideId::ScoreBallBlack);
    guide.CheckGuide(GuideId::GetProp);
}

// A second pickup restarts the time instead of adding to it, and replaces the earlier callback
// without calling it.
void PlayerBall::ActiveReward(float time, std::function<void()> cb) {
    rewardEndCb = std::move(cb);
    rewardRemainTime = time;
}

void PlayerBall::ActiveInvincibility(float time) {
    invincibilityRemainTime = time;
    // A shield that is already up is kept and only gets the new time, so repeated pickups do not
    // stack shields.
    if (!invincibilityEffect) {
        if (!GameObjectPoolMgr::HasInstance()) return;
        GameObjectPoolMgr& pools = *GameObjectPoolMgr::instance();
        eng::GameObject* go = pools.InitAndGetGameObject(kShieldPool, transform(), kShieldPath, 0);
        if (!eng::IsLive(go)) return;  // the time still runs, without a shield
        go->SetActive(true);
        auto* shield = go->GetComponent<PropInvincibilityVFX>();
        if (!shield) {
            // Without its component the object cannot serve as a shield, so it goes back to the
            // pool it came from.
            pools.PutGameObject(kShieldPool, go);
            return;
        }
        invincibilityEffect = shield;
    }
    invincibilityEffect->InitTime(time);
}

void PlayerBall::InvincibilityEnd() {
    PropInvincibilityVFX* shield = invincibilityEffect.get();
    // Dropped before recycling: a pooled object can be handed out again, and a kept reference
    // would make the next pickup treat it as this ball's running shield.
    invincibilityEffect.reset();
    if (!shield) return;
    if (auto* anim = shield->GetComponent<ParticleAnim>())
        anim->RecycleGameObj();
    else if (GameObjectPoolMgr::HasInstance())
        GameObjectPoolMgr::instance()->PutGameObject(kShieldPool, shield->gameObject());
}

// Starts the spin at full speed and lets it run towards the normal maximum, at the given rate.
// Until UpdateRotation sees that target reached, touch does not change it, the height stands still
// and the ball is invincible.
void PlayerBall::ActiveCircle(float rotationMaxSpeed, float additionSpeed) {
    isActiveCircle = true;
    rotationSpeed.curSpeed = rotationMaxSpeed;
    rotationSpeed.toSpeed = maxRotationSpeed;
    rotationSpeed.decAdditionSpeed = additionSpeed;
    PlaySound("VFX/Prop_Circle_Sfx");
}

void PlayerBall::PropCircleEnd() {
    isActiveCircle = false;
    rotationSpeed.toSpeed = 0.0f;
    // Restores the rate from Start that ActiveCircle replaced.
    rotationSpeed.decAdditionSpeed = 2.0f * rotationAdditionSpeed;
    // The ball falls again from here, so it gets a short protection first.
    ActiveTempInvincibility(kCircleAfterglow);
}

void PlayerBall::ActiveTempInvincibility(float time) {
    hasTempInvincibility = true;
    // A new grace period replaces the running one, so an older one cannot end it early.
    if (tempInvincibilityRoutine_) StopCoroutine(tempInvincibilityRoutine_);
    tempInvincibilityRoutine_ = StartCoroutine(TempInvincibilitySchedule(time));
}

eng::Routine PlayerBall::TempInvincibilitySchedule(float time) {
    co_await eng::WaitForSeconds{time};
    hasTempInvincibility = false;
    // Clears its own handle, so a later grace period does not try to stop a routine that has
    // finished.
    tempInvincibilityRoutine_ = {};
}

void PlayerBall::ActiveJump(float jumpRatio) {
    Jump(jumpRatio);
    // The bit keeps the jump look while the ball rises; CheckJumpEnd clears it at the first
    // falling frame.
    activePropState |= GameUtils::activeJump;
    RefreshSkin();
    PlaySound("VFX/Jump");
}

void PlayerBall::RefreshSkin() {
    if (!eng::IsLive(ballSkin)) return;
    if (activePropState & GameUtils::activeJump)
        ballSkin->ChangeJumpMaterial();
    else
        ballSkin->ChangeSkinMaterial();
}

void PlayerBall::ActiveMagnet(float magnetRadius, float magnetSpeed, float magnetTime) {
    // A magnet still running is reused and renewed, which keeps a single one on the ball. No
    // callback is passed, as nothing here needs to know when it ends.
    auto* magnet = GetComponent<MagnetComp>();
    if (!magnet) magnet = gameObject()->AddComponent<MagnetComp>();
    magnet->InitRadiusAndSpeed(magnetRadius, magnetSpeed);
    magnet->InitDeadTime(magnetTime, nullptr);
    magnet->InitEffect();
}

}  // namespace spinhole
