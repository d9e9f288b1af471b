#pragma once
// The player's ball. It lies on the field at a `rotation` and a `height` (distance from the
// centre). Every frame of play gravity pulls it inwards, it moves by its radial `velocity`,
// and it turns around the centre at a speed that rises while the player touches and falls
// when the touch ends; a completed turn adds a round. Every contact that bounces it
// (OnCollider) sets an outward velocity that is weaker the farther out it is. Reaching
// `deadHeight` ends the run unless it is invincible, in which case it bounces off.
//
// Lifecycle: registers with the run controller and subscribes when it starts; each
// GameStart puts it at distance 30 (keeping its angle, turning speed and power-ups); at
// GameEnd it hides and shows its death effect; destroyed, it unregisters. While the run is
// not in play, paused or locked it does nothing at all, so all its timers stand still; only
// the short invincibility after the circle power-up counts game time regardless.

#include <cstdint>
#include <functional>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "game/gameplay/addition_speed.h"
#include "game/gameplay/ball_base.h"

namespace spinhole {

class BallSkin;
class PlayerBallAnimControl;
class PlayerInput;
class PropInvincibilityVFX;

class PlayerBall : public BallBase {
public:
    static constexpr float kResetHeight = 30.0f;
    static constexpr float kGuideHeight = 8.0f;

    // Tunables; the scene may override them.
    float gravity = 70.0f;  // velocity falls by 0.5 x gravity per second (x3 in a reward phase)
    float velocityOnCollider = 30.0f;      // bounce speed up to startAttenuationHeight
    float startAttenuationHeight = 30.0f;  // from here the bounce weakens linearly ...
    float endAttenuationHeight = 50.0f;    // ... down to its minimum here
    float minVelocityOnCollider = 5.0f;
    float rotationAdditionSpeed = 200.0f;  // turning acceleration; it slows at twice this
    float maxRotationSpeed = 100.0f;       // turning speed while touched
    float deadHeight = 2.0f;
    PlayerBallAnimControl* ballAnimControl = nullptr;  // set in the scene
    BallSkin* ballSkin = nullptr;                      // set in the scene

    float velocity = 0.0f;  // radial, positive outwards
    AdditionSpeed rotationSpeed;
    bool isActiveCircle = false;
    float rewardRemainTime = 0.0f;
    std::function<void()> rewardEndCb;
    float invincibilityRemainTime = 0.0f;
    eng::Ref<PropInvincibilityVFX> invincibilityEffect;
    bool hasTempInvincibility = false;
    int32_t activePropState = 0;  // GameUtils::activeJump marks the jump look
    float attenuationRatio = 0.0f;
    int32_t multipleJumpHit = 0;  // bounces since the ball last moved inwards
    bool canGuide = false;

    // The farthest distance since the last reset.
    float maxHeight() const { return maxHeight_; }
    bool isInvincibility() const;

    bool IsInTouch() const;
    bool IsActiveReward() const { return rewardRemainTime > 0.0f; }
    void ResetRole();
    // Bounce outwards by the distance rule, times `ratio` (and twice in a reward phase).
    void Jump(float ratio);
    // Raises the outward velocity, when it is lower, to the least that keeps the ball out of
    // the dead distance for `seconds` of free fall, with `margin` to spare. No bounce: no
    // sound, no multiple-hit count. The tutorial's tap steps resume the run with it.
    void KeepUpFor(float seconds, float margin);

    void ActiveMagnet(float magnetRadius, float magnetSpeed, float magnetTime);
    void ActiveJump(float jumpRatio);
    // A new phase restarts the time and replaces the end callback.
    void ActiveReward(float time, std::function<void()> cb);
    void ActiveCircle(float rotationMaxSpeed, float additionSpeed);
    void ActiveInvincibility(float time);
    void ActiveTempInvincibility(float time);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateHeight();
    void UpdateRotation();
    void UpdateRewardTime();
    void UpdateInvincibilityTime();
    void CheckGuide();
    void CheckJumpEnd();
    void CheckHeightDead();
    void CheckAndRefreshRotationSpeed();
    void AddMultipleJumpHit();
    void PropCircleEnd();
    void InvincibilityEnd();
    void RefreshSkin();
    eng::Routine TempInvincibilitySchedule(float time);

    void OnGameStart();
    void OnGameEnd();
    void OnColliderHit();

    PlayerInput* playerInput = nullptr;
    float maxHeight_ = 0.0f;
    bool inert_ = false;  // no run controller at start: the ball stays still for good
    eng::RoutineId tempInvincibilityRoutine_;
};

}  // namespace spinhole
