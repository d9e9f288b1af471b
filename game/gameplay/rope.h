#pragma once
// A stretched piece between two scene points, turned with the player ball and shown only
// during a run.

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace spinhole {

class Rope : public eng::Component {
public:
    eng::Transform* target1 = nullptr;  // set by the scene
    eng::Transform* target2 = nullptr;
    glm::vec3 oldPos{0.0f};
    glm::vec3 oldRotation{0.0f};
    glm::vec3 oldScale{1.0f};

    void Start() override;
    void Update() override;
    void OnGameStart();
    void OnGameEnd();
};

}  // namespace spinhole
