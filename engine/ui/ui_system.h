#pragma once
// The screen elements' system: knows the canvases, routes the frame's pointer events to
// the elements under the pointer, and lists what to draw.
//
// Pointer routing, for each event of the frame in order:
// - Down: the hit is the topmost raycast target under the point: canvases from the
//   highest sortingOrder down, inside a canvas the element drawn last first (later
//   siblings above earlier ones, children above their parent). Only active, enabled
//   graphics with raycastTarget count, and none below a CanvasGroup that does not block
//   raycasts. OnPointerDown goes to every enabled IPointerDownHandler on the first object,
//   from the hit up through its ancestors, that has one.
// - Up: OnPointerUp goes to the first object with an IPointerUpHandler from the pressed
//   hit upwards (the element that got the down), wherever the pointer is released; then
//   OnPointerClick to the pressed element's click handler if the release is over that
//   same handler.
// - Move: only moves the pointer.
// A Down that arrives while a press is still open first releases that press (an up
// without a click), so paired press/release handlers stay balanced.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect.h"

namespace eng {

class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;

// One element to draw. The list is in drawing order (back to front).
struct UIDrawItem {
    const Canvas* canvas = nullptr;
    const Graphic* graphic = nullptr;
    const Text* text = nullptr;  // exactly one of text and image is set
    const Image* image = nullptr;
    Rect screenRect;        // pixels, origin bottom left
    glm::vec2 scale{1.0f};  // pixels per canvas unit here (canvas scale x local scales)
    Color color;            // colour x button tint, alpha x every CanvasGroup above
};

class UISystem {
public:
    UISystem() = default;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Called by the engine in the input phase of every frame.
    void ProcessPointerEvents(Input& input);

    // Every visible element of every active canvas, back to front. Elements whose final
    // alpha is 0 are left out.
    void CollectDrawList(std::vector<UIDrawItem>& out) const;
    std::vector<UIDrawItem> DrawList() const {
        std::vector<UIDrawItem> out;
        CollectDrawList(out);
        return out;
    }

    // The object of the topmost raycast target at a screen point, or null.
    GameObject* Raycast(glm::vec2 screenPoint) const;

    // Whether the last pointer-down landed on a screen element (a raycast target), and
    // which one; the object reads null once destroyed. A hit graphic that shares its press
    // with the world (Graphic::sharesPressWithWorld) counts as no screen element here.
    bool lastDownOnUI() const { return lastDownOnUI_; }
    GameObject* lastDownObject() const;
    // True while the pointer is held after a down that landed on a screen element.
    bool pressOnUI() const { return pressOpen_ && lastDownOnUI_; }

    // Root canvases, in registration order (Canvas components register themselves).
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

private:
    void PointerDown(glm::vec2 position);
    void PointerUp(glm::vec2 position, bool allowClick);
    // Root canvases that are on, in drawing order (ascending sorting order).
    const std::vector<const Canvas*>& SortedCanvases() const;

    std::vector<Canvas*> canvases_;
    mutable std::vector<const Canvas*> sortedCanvases_;
    std::vector<PointerEvent> frameEvents_;
    bool lastDownOnUI_ = false;
    Ref<GameObject> lastDownObject_;
    bool pressOpen_ = false;
    glm::vec2 pressPosition_{0.0f};
    Ref<GameObject> upTarget_;
    Ref<GameObject> clickTarget_;
};

}  // namespace eng
