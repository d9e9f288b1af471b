#pragma once
// Conversions between screen pixels and an element's local space (origin at its pivot,
// canvas units). Canvases are screen overlays, so no camera takes part: pass null. A
// world object's place on the screen comes from the camera's WorldToScreenPoint.

#include <glm/glm.hpp>

namespace eng {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The screen point in `rect`'s local space. False (localPoint untouched) when there is
    // no rect or its space is flattened by a zero scale. The point need not be inside.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    // The reverse: a local point of `rect` in screen pixels.
    static glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, glm::vec2 localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint,
                                             const Camera* camera);
    // Moves `element` (changing anchoredPosition only) so that its pivot lies on the
    // screen point, e.g. over a world object projected by the camera. False when the
    // parent's space has no inverse; then nothing changes.
    static bool PlaceAtScreenPoint(RectTransform& element, glm::vec2 screenPoint);
    // The same for a world point seen by `camera`. A point behind the camera has no place
    // on the screen: false, nothing changes.
    static bool PlaceAtWorldPoint(RectTransform& element, const Camera& camera,
                                  const glm::vec3& world);
};

}  // namespace eng
