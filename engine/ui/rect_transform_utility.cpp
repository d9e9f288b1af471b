/*
 * Converts points between the screen and an element's local space, and moves elements to a given
 * screen or world point. The conversions use the map from the element's current layout. Placement
 * works backwards instead: it takes the parent's layout, brings the point into the parent's space
 * and solves ChildLayout's anchor formula for anchoredPosition.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// Canvases are overlays: the camera argument is accepted for symmetry with world-space
// canvases, which the game does not use.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              glm::vec2 screenPoint,
                                                              const Camera* /*camera*/,
                                                              glm::vec2& localPoint) {
    // `localPoint` is written only on success, so callers must check the result before using it.
    if (!IsLive(rect)) return false;
    return rect->layout().toScreen.Inverse(screenPoint, localPoint);
}

glm::vec2 RectTransformUtility::LocalPointToScreenPoint(const RectTransform& rect,
                                                        glm::vec2 localPoint) {
    return rect.layout().toScreen.Apply(localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        glm::vec2 screenPoint,
                                                        const Camera* /*camera*/) {
    return IsLive(rect) && rect->screenRect().Contains(screenPoint);
}

bool RectTransformUtility::PlaceAtScreenPoint(RectTransform& element, glm::vec2 screenPoint) {
    const Transform* parent = element.transform()->parent();
    const Canvas* ownCanvas = element.GetComponent<Canvas>();
    // A root canvas takes its layout from the screen, not from its anchors.
    if (!parent || (ownCanvas && ownCanvas->isRootCanvas())) return false;  // nothing to place in
    ElementLayout parentLayout = RectTransform::LayoutOf(*parent->gameObject());
    glm::vec2 pivotInParent;
    if (!parentLayout.toScreen.Inverse(screenPoint, pivotInParent)) return false;
    const Rect& p = parentLayout.rect;
    // Must stay in step with the anchor formula in RectTransform::ChildLayout. With both anchors
    // at the centre of a centred parent, the reference point is 0; a target at 120 and a local
    // position of 20 give an anchoredPosition of 100, which ChildLayout adds back up to 120.
    glm::vec2 lo = p.min() + element.anchorMin * p.size();
    glm::vec2 hi = p.min() + element.anchorMax * p.size();
    // The transform's local position is part of the placement; anchoredPosition takes the rest.
    element.anchoredPosition = pivotInParent - (lo + (hi - lo) * element.pivot) -
                               glm::vec2(element.transform()->localPosition());
    return true;
}

bool RectTransformUtility::PlaceAtWorldPoint(RectTransform& element, const Camera& camera,
                                             const glm::vec3& world) {
    glm::vec3 screen = camera.WorldToScreenPoint(world);
    // z is tested before x and y are used, because a point behind the camera can still project to
    // plausible screen coordinates.
    if (screen.z <= 0.0f) return false;
    return PlaceAtScreenPoint(element, glm::vec2(screen));
}

}  // namespace eng
