#pragma once
// A barrier: the field ball that can end a run. Its template carries two trigger volumes on
// child objects, each relaying its contacts through a TriggerEvent: touching the life box
// breaks the barrier, scores it and bounces the player ball; touching the dead box ends the
// run unless the player ball is invincible, in which case it breaks as through the life box.
// A whirlpool can catch it (dead, pulled to the whirlpool's centre and pooled there).
//
// Lives: alive from Init until its life box is hit (pooled), its dead box is hit by an
// invincible player (pooled), its dead box is hit by a vulnerable player (dead in place
// until the next GameStart), a whirlpool catches it (dead in place until it reaches the
// centre), or a burst fragment hits it (pooled, no score). It counts toward the spawner's
// barrier cap once per life: from AddBarrierCount until its first death.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/ball_base.h"

namespace spinhole {

class BarrierBase : public BallBase {
public:
    float particleEffectScale = 1.0f;  // size multiplier of the breaking effect
    int score = 0;
    bool isActiveWhirlpool = false;
    glm::vec3 movePos{0.0f};  // where a whirlpool pulls the barrier
    float moveSpeed = 0.0f;   // pull speed, world units per second; 0: no pull

    void AddScore();
    void PlayerJump();
    void AddBarrierCount();
    virtual void DecBarrierCount();
    int GetScore() const { return score; }
    void ShowBrokenEffect();
    // Caught by a whirlpool: dead (no more hurting or scoring) but still in the scene.
    void ActiveWhirlpool();
    void MoveToPos(const glm::vec3& pos, float speed);

    void ItemDead(bool destroySelf, bool forceDestroy) override;

    void OnLifeBoxColliderTrigger(eng::Collider* other);
    // `part`: the deadly block that was met, marked in the picture when it ends the run.
    void OnDeadBoxColliderTrigger(eng::Collider* other, eng::GameObject* part = nullptr);
    // Subscribed by the barrier that ended the run: a continue removes it from the field.
    void OnGameStart(const GameEventPayload& param);

protected:
    void OnInit() override;
    void Update() override;
    // The whirlpool's pull; every kind runs it in its frame step.
    void UpdateWhirlpoolPull();

private:
    bool countedInBarrierCap_ = false;
    bool listensForGameStart_ = false;
};

}  // namespace spinhole
