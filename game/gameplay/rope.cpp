/*
 * Stretches an object between two targets: each frame Update centres it on their midpoint in x and
 * z, takes its yaw from the player ball and sets its y scale from their distance. Start stores the
 * initial transform, whose remaining components Update writes back unchanged, and subscribes to
 * the events that show and hide the object.
 */
#include "game/gameplay/rope.h"

#include "engine/core/game_object.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_control.h"

namespace spinhole {

void Rope::Start() {
    oldPos = transform()->position();
    oldRotation = transform()->eulerAngles();
    oldScale = transform()->localScale();
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->AddEvent(GameEventType::GameStart,
                                     GameEventHandler(this, &Rope::OnGameStart));
    GameEvents::instance()->AddEvent(GameEventType::GameEnd,
                                     GameEventHandler(this, &Rope::OnGameEnd));
}

void Rope::OnGameStart() {
    gameObject()->SetActive(true);
}
void Rope::OnGameEnd() {
    gameObject()->SetActive(false);
}

void Rope::Update() {
    // With either target unset or destroyed, the rope stays as it was last placed.
    if (!eng::IsLive(target1 ? target1->gameObject() : nullptr) ||
        !eng::IsLive(target2 ? target2->gameObject() : nullptr))
        return;
    const glm::vec3 p1 = target1->position();
    const glm::vec3 p2 = target2->position();
    const glm::vec3 m = (p1 + p2) * 0.5f;
    const float ballRotation =
        GameControl::HasInstance() ? GameControl::instance()->GetPlayerBallRotation() : 0.0f;
    transform()->SetPosition({m.x, oldPos.y, m.z});
    transform()->SetEulerAngles({oldRotation.x, ballRotation, oldRotation.z});
    // Half the distance, from the midpoint to one end: targets 4 apart give a y scale of 2.
    transform()->SetLocalScale({oldScale.x, glm::length(m - p1), oldScale.z});
}

}  // namespace spinhole
