#pragma once
// The HUD's pointer to the black hole while the camera frames the ball alone: a hole badge
// pinned to the edge of the safe frame where the hole lies, with a pip on the side facing
// it. Hidden while the hole is in the picture.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace spinhole {

class CameraFraming;

struct EdgePlacement {
    glm::vec2 position{0.0f};   // screen pixels, origin bottom left
    glm::vec2 direction{0.0f};  // unit, from the frame's middle towards the target
};

// Where the marker goes for a target whose screen point (pixels, z = distance in front of
// the camera) is `target`: on the safe frame's border, `inset` pixels inside it, on the line
// from the frame's middle to the target. A target behind the camera is mirrored first.
EdgePlacement PlaceOnSafeFrame(glm::vec3 target, glm::vec2 screenSize, float inset);

class HoleEdgeMarker : public eng::Component {
public:
    // Set in the template: what is shown (a child of this object, whose rect is moved) and
    // the pip inside it.
    eng::Ref<eng::RectTransform> body;
    eng::Ref<eng::RectTransform> pip;
    float inset = 90.0f;
    float pipDistance = 62.0f;

    void LateUpdate() override;

private:
    void Show(bool on);
    eng::Ref<CameraFraming> framing_;
};

}  // namespace spinhole
