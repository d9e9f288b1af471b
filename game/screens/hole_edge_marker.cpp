/*
 * Each LateUpdate projects the black hole to the screen, lets PlaceOnSafeFrame find the border
 * point in its direction, and moves the badge and its pip there. Without a framing, camera or
 * hole, or with the hole framed, it only hides the badge.
 */
#include "game/screens/hole_edge_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera_framing.h"

namespace spinhole {

EdgePlacement PlaceOnSafeFrame(glm::vec3 target, glm::vec2 screenSize, float inset) {
    const SafeFrame& f = CameraFraming::safeFrame();
    // The safe frame is in -1..1 across the screen: 0.8 on a width of 1000 becomes 900.
    const auto toPixels = [&](float n, float size) { return (n * 0.5f + 0.5f) * size; };
    const glm::vec2 lo{toPixels(f.left, screenSize.x) + inset,
                       toPixels(f.bottom, screenSize.y) + inset};
    const glm::vec2 hi{toPixels(f.right, screenSize.x) - inset,
                       toPixels(f.top, screenSize.y) - inset};
    const glm::vec2 middle = (lo + hi) * 0.5f;
    glm::vec2 d = glm::vec2(target) - middle;
    if (target.z < 0.0f) d = -d;  // behind the camera the projection is mirrored
    const float length = glm::length(d);
    EdgePlacement out;
    // A target right at the middle has no direction; straight down keeps the vector unit length.
    out.direction = length > 1e-4f ? d / length : glm::vec2(0.0f, -1.0f);
    // The nearest border the line from the middle crosses.
    const glm::vec2 half = (hi - lo) * 0.5f;
    // Distance along the direction to a side border, and below to the top or bottom; the shorter
    // is met first. With half {400, 800} and direction {0.6, 0.8} these are about 667 and 1000, so
    // the offset is {400, 533}. An almost parallel border gets 1e9 and never wins.
    const float sx = std::abs(out.direction.x) > 1e-6f ? half.x / std::abs(out.direction.x) : 1e9f;
    const float sy = std::abs(out.direction.y) > 1e-6f ? half.y / std::abs(out.direction.y) : 1e9f;
    out.position = middle + out.direction * std::min(sx, sy);
    return out;
}

void HoleEdgeMarker::LateUpdate() {
    if (!framing_) framing_ = gameObject()->engine().FindObjectOfType<CameraFraming>();
    const CameraFraming* framing = framing_.get();
    const eng::Camera* camera = eng::Camera::main();
    if (!framing || !camera || !framing->blackHole || framing->holeFramed()) {
        Show(false);
        return;
    }
    const glm::vec2 screen{static_cast<float>(camera->pixelWidth()),
                           static_cast<float>(camera->pixelHeight())};
    const EdgePlacement place =
        PlaceOnSafeFrame(camera->WorldToScreenPoint(framing->blackHole->position()), screen, inset);
    if (auto* rect = gameObject()->GetComponent<eng::RectTransform>()) {
        // Anchored at the bottom left of the full-screen HUD, so canvas units are pixels of
        // the reference screen.
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->anchoredPosition = place.position;
    }
    if (eng::RectTransform* p = pip.get()) p->anchoredPosition = place.direction * pipDistance;
    Show(true);
}

void HoleEdgeMarker::Show(bool on) {
    // Switches the body, not this object, and only on a change.
    eng::RectTransform* b = body.get();
    if (b && b->gameObject()->activeSelf() != on) b->gameObject()->SetActive(on);
}

}  // namespace spinhole
