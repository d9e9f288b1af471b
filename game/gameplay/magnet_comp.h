#pragma once
// The magnet power-up on the player ball: every frame (also while paused) the score balls
// within `radius` are held still and pulled towards the ball at `speed`. It lives until
// "OnDeadTimeEnd", `magnetTime` after the last pickup; a new pickup renews it, so a ball never
// carries two magnets.

#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace spinhole {

class MagnetComp : public eng::Component {
public:
    static constexpr int kColliderSlots = 20;

    // Result buffer of the per-frame query, allocated once; further colliders are ignored.
    std::array<eng::Collider*, kColliderSlots> colliderList{};
    float radius = 0.0f;
    float speed = 0.0f;
    std::function<void()> onDeadCb;
    eng::Ref<eng::GameObject> effectGo;

    void InitRadiusAndSpeed(float r, float s);
    // (Re)starts the lifetime: "OnDeadTimeEnd" after `time` seconds.
    void InitDeadTime(float time, std::function<void()> cb);
    // Shows "Prop_Magnet_Vfx" on the ball unless it already shows one.
    void InitEffect();
    void OnDeadTimeEnd();

protected:
    void Update() override;
};

}  // namespace spinhole
