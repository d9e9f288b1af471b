#pragma once
// Placement of a screen element inside its parent's rectangle, in canvas units.
//
// The anchors are fractions of the parent's rectangle (0,0 bottom left, 1,1 top right).
// When both anchors coincide the element has a fixed size (sizeDelta); when they differ
// the element stretches with its parent and sizeDelta is added to the anchored span.
// anchoredPosition moves the pivot away from the anchors' reference point (the anchor
// span interpolated by the pivot). The object's Transform adds to that: its local position
// (x, y) moves the element further, in canvas units (so transform tweens and animation
// clips can move screen elements), and its local scale (x, y) scales the element and its
// children about the pivot. Rotation and z are not used. An object under a canvas without
// a RectTransform fills its parent. A GridLayoutGroup on the parent places the element in
// a cell instead of by its anchors.

#include <array>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Canvas;
class GameObject;

// Maps a point from an element's local space (origin at its pivot, canvas units) to
// screen pixels: screen = offset + scale * local. Only scale and translation: screen
// elements are not rotated.
struct RectSpace {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 local) const { return offset + scale * local; }
    // False when the space is flattened (a zero scale) and has no inverse.
    bool Inverse(glm::vec2 screen, glm::vec2& local) const;
};

// Where an element lies: its local rectangle and the map from its local space to the screen.
struct ElementLayout {
    Rect rect;                       // relative to the pivot, canvas units (RectTransform::rect())
    RectSpace toScreen;              // local space to screen pixels
    const Canvas* canvas = nullptr;  // the root canvas above, or null outside any canvas

    Rect screenRect() const {
        return Rect::MinMax(toScreen.Apply(rect.min()), toScreen.Apply(rect.max()));
    }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The element's rectangle relative to its pivot, in canvas units.
    Rect rect() const;
    // Corners in screen pixels, bottom left, top left, top right, bottom right (z = 0).
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
    Rect screenRect() const;
    ElementLayout layout() const;

    // Edges relative to the anchors: offsetMin = lower left corner minus the lower left
    // anchor point, offsetMax likewise for the upper right. Setting them keeps the other.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent completely (anchors 0..1, no offsets).
    void Stretch();

    // The root canvas above this element, or null.
    Canvas* canvas() const;

    // The layout of any object: its RectTransform's, or the parent's rectangle for objects
    // without one. `object` may be a canvas, whose rectangle is the screen.
    static ElementLayout LayoutOf(const GameObject& object);
    // One step down: the layout of `child` from its parent's.
    static ElementLayout ChildLayout(const ElementLayout& parent, const GameObject& child);
};

}  // namespace eng
