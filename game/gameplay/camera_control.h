#pragma once
// The game camera: hangs over a point between the black hole and the player ball, rising as
// the ball moves out, and shakes its camera child at every bounce.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/foundation/game_events.h"

namespace spinhole {

class CameraControl : public eng::Component {
public:
    // Set by the scene.
    eng::Transform* playerBall = nullptr;
    eng::Transform* blackHole = nullptr;
    eng::Transform* cameraTransform = nullptr;
    float hRatio = 1.0f;
    float hOffset = 10.0f;
    float maxDistance = 100.0f;
    float shakeDuration = 0.5f;
    float shakeStrength = 0.8f;
    int shakeVibrato = 10;
    eng::SequenceHandle shakeTween;

    // Where the camera hangs for a ball at `ball` over a centre at `centre` (heights ignored).
    static glm::vec3 FollowPosition(const glm::vec3& ball, const glm::vec3& centre, float hRatio,
                                    float hOffset, float maxDistance);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCollider();

    // While set, bounces do not shake the camera (the reduced-motion setting).
    static bool& shakeSuppressed() {  // per engine
        struct Tag;
        return eng::PerEngine<Tag, bool>();
    }
};

}  // namespace spinhole
