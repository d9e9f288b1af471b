/*
 * Drives a ball along a straight line through the centre by changing height each frame and letting
 * RefreshView place it. The inward leg ends at height 0, where the angle flips, and the outward
 * leg ends in ItemDead. The spawner's count is raised once in OnInit and lowered through
 * LeaveStatisticalArea, whichever of pickup or distance comes first. While a lock holds, the
 * transform is moved directly instead, and unlocking reads it back into rotation and height.
 */
#include "game/gameplay/score_ball.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/audio/sound_cues.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/move_towards.h"

namespace spinhole {

namespace {
constexpr std::string_view kProtectBallId = "score_00";
// A ball that has passed the centre dies this far out on the far side.
constexpr float kLeaveHeight = 50.0f;
constexpr int kBrokenEffectPoolSize = 5;
}  // namespace

void ScoreBall::OnInit() {
    score = ballConfig ? ballConfig->score : 0;
    moveSpeed =
        ballConfig ? eng::Random::Range(ballConfig->movableMin, ballConfig->movableMax) : 0.0f;
    isMoveCentrifugal = false;
    inScoreBallStatisticalArea = true;
    // A reused instance may still hold a lock from its last life.
    isLockMove = false;
    CancelInvoke("CancelLockMoveSchedule");
    // Must mirror the condition in LeaveStatisticalArea: a ball kind counted here but not released
    // there, or the reverse, would make the spawner's total drift.
    if (ballId != kProtectBallId && BallManager::HasInstance())
        BallManager::instance()->AddScoreBallCount();
}

void ScoreBall::LockMove(float time) {
    isLockMove = true;
    // Drops the pending unlock of an earlier lock. Otherwise a 1 second lock followed by a 3
    // second one would end after the first second.
    CancelInvoke("CancelLockMoveSchedule");
    if (time > 0.0f) Invoke("CancelLockMoveSchedule", time, [this] { CancelLockMoveSchedule(); });
}

// MoveToPos changes only the transform, so rotation and height are stale by now. Without this
// conversion the next RefreshView would put the ball back where the lock began.
void ScoreBall::CancelLockMoveSchedule() {
    isLockMove = false;
    TransformToRotationHeight();
}

void ScoreBall::MoveToPos(const glm::vec3& pos, float speed) {
    transform()->SetPosition(
        MoveTowards(transform()->position(), pos, speed * eng::Time::deltaTime()));
}

// Works once per life, since a second flip would send the ball back along its way in. Example: an
// angle of 270 becomes 450, which wraps to 90.
void ScoreBall::EnableMoveCentrifugal() {
    if (isMoveCentrifugal) return;
    isMoveCentrifugal = true;
    rotation = std::fmod(rotation + 180.0f, 360.0f);
}

// The flag makes this safe to call from both the outward drift and the pickup: only the first call
// lowers the count.
void ScoreBall::LeaveStatisticalArea() {
    if (!inScoreBallStatisticalArea) return;
    inScoreBallStatisticalArea = false;
    if (ballId != kProtectBallId && BallManager::HasInstance())
        BallManager::instance()->DecScoreBallCount();
}

void ScoreBall::Update() {
    // A locked ball must leave before RefreshView too, or the old rotation and height would
    // overwrite what MoveToPos did.
    if (isDead || isLockMove || !scaleEnd) return;
    const GameControl* control = *gameControl_;
    if (!control || !control->IsAlive()) return;
    if (control->lockScoreBallAndPlayerMove() || !control->IsInGame()) return;

    const float d = moveSpeed * eng::Time::deltaTime();
    if (!isMoveCentrifugal) {
        height -= d;
        // Through the centre: out on the opposite side, from the height reached.
        if (height <= 0.0f) EnableMoveCentrifugal();
    } else {
        height += d;
        if (height >= kLeaveHeight) ItemDead(true, false);
        // Tested on the outward leg only; an incoming ball at the same height still counts.
        if (inScoreBallStatisticalArea && BallManager::HasInstance() &&
            height >= BallManager::instance()->checkScoreBallHeight)
            LeaveStatisticalArea();
    }
    RefreshView();
}

void ScoreBall::OnTriggerEnter(eng::Collider* /*other*/) {
    if (isDead) return;
    const glm::vec3 pos = transform()->position();
    if (GameControl::HasInstance()) {
        GameControl::instance()->ColliderPlayer();
        GameControl::instance()->AddScore(score, pos);
    }
    // "score_00": the protect ring laid at the start.
    sound::Play(sound::ScoreBallClip(score, ballId == "score_00"));
    LeaveStatisticalArea();
    ItemDead(true, false);
    if (EffectManager::HasInstance())
        EffectManager::instance()->ShowVFXEffect("White_Broken", pos, nullptr, 0.0f,
                                                 transform()->localScale().x * particleScale,
                                                 kBrokenEffectPoolSize);
}

}  // namespace spinhole
