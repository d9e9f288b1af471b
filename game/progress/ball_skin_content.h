#pragma once
// The skin preview of the start scene: the object's direct children are preview balls,
// hidden except while the skin screen is open. Selecting a skin puts the previous skin on
// the first ball, which slides from the centre to the left, and the touched skin on the
// second, which slides in from the right to the centre; once there, it alone stays in view
// (the previous skin's ball is hidden at the end of its slide). It listens to ShowSkinBall,
// HideSkinBall and SelectSkin from its start on and never unsubscribes (the bus goes with
// the scene).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/foundation/game_events.h"

namespace spinhole {

class BallSkin;

class BallSkinContent : public eng::Component {
public:
    static constexpr float kBallSpacing = 2.67f;
    static constexpr float kSlideSeconds = 0.2f;

    void Start() override;

private:
    void OnShowSkinBall();
    void OnHideSkinBall();
    void OnSelectSkin(const GameEventPayload& payload);
    void SetChildrenActive(bool active);
    void ApplySkin(size_t index, const std::string& id);

    std::vector<eng::Ref<eng::GameObject>> childTransform;  // direct children, in order
    std::vector<eng::Ref<BallSkin>> ballSkins;  // hierarchy order; first two on the first two
    std::string lastBallSkinId;
};

}  // namespace spinhole
