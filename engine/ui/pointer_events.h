#pragma once
// Pointer events on screen elements. Any component can receive them by implementing one
// of the handler interfaces; the UI system finds it on the element under the pointer or
// on one of that element's ancestors (see UISystem).

#include <glm/glm.hpp>

namespace eng {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // screen pixels, origin bottom left
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    // The topmost raycast target under the pointer for this event (null over nothing).
    // Valid during the call only.
    GameObject* hitObject = nullptr;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Sent to the element that was pressed, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Sent when the pointer is released over the same element it went down on.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace eng
