#pragma once
// Base of every ball on the field (the player ball, score balls, power-up balls, barriers and
// burst fragments). It ties a scene object to a "BallConfig" row, keeps the ball's place in
// field coordinates and projects it onto the world, grows the ball in to a random size, sets
// its glow colour, and ends its life by handing the object back to its pool.
//
// Lifecycle: a spawned ball is fetched from its pool, activated, placed with InitPos and then
// initialised with Init in one go, before its first frame. A ball placed in a scene by hand
// initialises itself when it starts, unless Init already ran. A dead ball handed back keeps
// its fields until the next Init.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/foundation/config_records.h"

namespace spinhole {

class BallBase : public eng::Component {
public:
    // The config row's id; empty for a ball without a row.
    std::string ballId;
    float rotation = 0.0f;  // field rotation, degrees
    float height = 0.0f;    // field height: distance from the centre
    float scaleEndNum = 0.0f;
    // Set when this instance's first grow-in finished; never cleared.
    bool scaleEnd = false;
    // The row of ballId (owned by the config cache for the process); null without a row.
    const TBallConfig* ballConfig = nullptr;
    bool isDead = false;
    bool hasInit = false;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    eng::TweenHandle scaleTween;

    // Does nothing for the empty id. Otherwise takes the row, revives the ball, gives it a
    // random size (RandomScale) and runs OnInit.
    void Init(const std::string& id);
    void InitPos(float r, float h);
    // World position = (height sin r, 0, height cos r); the sine and cosine are kept while
    // the rotation stays (most balls move only in or out).
    void RefreshView();
    // Reads rotation and height back from the world position, then RefreshView (so y = 0).
    void TransformToRotationHeight();
    float GetRotation() const { return rotation; }
    float GetHeight() const { return height; }
    // Sets "_EmissionColor" on this ball's own copy of its material.
    void RefreshEmissionColor(const eng::Color& c);

    // Once dead, only a forced call runs again. With destroySelf false the ball stays in the
    // scene, dead; otherwise it goes back to its kind's pool (or is destroyed without a row).
    virtual void ItemDead(bool destroySelf, bool forceDestroy);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void OnInit() {}
    // A grow-in finished.
    virtual void OnBallScaleEnd() {}

    // Size from the row's scale bounds: 1 when either is 0; barriers grow with the height.
    void RandomScale();
    // Grows the ball from 0 to `size` over one second.
    void setBallScale(float size);

private:
    float viewRotation_ = 0.0f;
    glm::vec2 viewDirection_{0.0f, 1.0f};  // of viewRotation_
};

}  // namespace spinhole
