#pragma once
// A score ball: drifts inwards through the centre and out on the far side, and scores when
// the player ball touches it. It counts toward the spawner's cap from its initialisation until
// it is picked up or, past the centre, reaches the spawner's check height; protect balls
// ("score_00") never count.

#include "engine/physics/collider.h"
#include "game/gameplay/ball_base.h"
#include "game/gameplay/game_control.h"

namespace spinhole {

class ScoreBall : public BallBase {
public:
    float particleScale = 1.0f;  // size multiplier of the breaking effect
    int score = 0;
    float moveSpeed = 0.0f;  // height units per second
    bool isMoveCentrifugal = false;
    bool inScoreBallStatisticalArea = true;
    bool isLockMove = false;

    // Suspends the drift; a positive time ends the lock after that many seconds, a time <= 0
    // keeps it until a later lock with a positive time runs out.
    void LockMove(float time);
    // Ends the lock and resumes the drift from wherever the ball has been moved meanwhile.
    void CancelLockMoveSchedule();
    // One step of at most speed x frame time towards `pos` (the magnet's pull).
    void MoveToPos(const glm::vec3& pos, float speed);
    void EnableMoveCentrifugal();

    void OnTriggerEnter(eng::Collider* other) override;

protected:
    void OnInit() override;
    void Update() override;

private:
    void LeaveStatisticalArea();

    // Read every frame by every ball.
    GameControl* const* gameControl_ = GameControl::InstanceSlot();
};

}  // namespace spinhole
