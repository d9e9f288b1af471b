/*
 * Follows the ball by writing this object's own position each frame, while bounces shake the child
 * cameraTransform, so neither motion overwrites the other.
 */
#include "game/gameplay/camera_control.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tweens.h"

namespace spinhole {

glm::vec3 CameraControl::FollowPosition(const glm::vec3& ball, const glm::vec3& centre,
                                        float hRatio, float hOffset, float maxDistance) {
    const float dx = ball.x - centre.x;
    const float dz = ball.z - centre.z;
    float d = std::sqrt(dx * dx + dz * dz);
    float t = 0.66f;
    // Past maxDistance the height stops rising and the camera trails the ball by a third of
    // maxDistance. With 100, a ball at 60 puts it 39.6 out; at 200, t = 0.833 puts it 166.7 out.
    // The ratio needs the true distance, so d is capped after it.
    if (d > maxDistance) {
        t = std::clamp((d - maxDistance / 3.0f) / d, 0.0f, 1.0f);
        d = maxDistance;
    }
    return {centre.x + dx * t, hOffset + d * hRatio, centre.z + dz * t};
}

void CameraControl::Start() {
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::OnCollider,
                                         GameEventHandler(this, &CameraControl::OnCollider));
}

void CameraControl::LateUpdate() {
    if (!playerBall || !blackHole) return;
    transform()->SetPosition(FollowPosition(playerBall->position(), blackHole->position(), hRatio,
                                            hOffset, maxDistance));
}

void CameraControl::OnCollider() {
    if (!cameraTransform || shakeSuppressed()) return;
    // Killed before the handle is reassigned, since the old sequence's OnKill resets that same
    // handle. The closing move to local zero removes any offset an interrupted shake left.
    shakeTween.Kill();
    shakeTween = eng::Tweens::Sequence(this);
    shakeTween
        .Append(eng::Tweens::ShakePosition(cameraTransform, shakeDuration, shakeStrength,
                                           shakeVibrato, 90.0f, false, true))
        .Append(eng::Tweens::LocalMove(cameraTransform, glm::vec3(0.0f), 0.3f))
        .OnKill([this] { shakeTween.Reset(); });
}

void CameraControl::OnDestroy() {
    shakeTween.Kill();
}

}  // namespace spinhole
