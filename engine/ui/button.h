#pragma once
// A pressable element: calls its click listeners when the pointer goes down and comes up
// over it while it is interactable (its own flag and every CanvasGroup above). While
// pressed or not interactable it tints its target graphic (by default the Graphic on
// the same object). A press that began before IgnorePressesUntil's moment is no press: it
// neither tints nor clicks, even when released later.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace eng {

class CanvasGroup;

// An ordered list of click handlers. Listeners added or removed while it is being
// invoked take effect from the next invocation.
class ButtonClickedEvent {
public:
    using Listener = std::function<void()>;
    // Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke() const;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

struct ButtonColors {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    ButtonClickedEvent onClick;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on the same object, found on Awake
    ButtonColors colors;

    // Own flag, active and enabled, and no CanvasGroup above forbidding interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // Presses that begin before `realtime` (the engine's realtimeSinceStartup) do not count,
    // nor does a press under way now.
    void IgnorePressesUntil(double realtime);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    void RefreshTint();
    // The CanvasGroups on this object and above, looked up again only after a component has
    // been created or any object has changed parents.
    const std::vector<Ref<CanvasGroup>>& KeptGroups() const;

    bool pressed_ = false;
    bool pressCounts_ = false;  // the open press began while presses counted
    double ignorePressesUntil_ = 0.0;
    mutable std::vector<Ref<CanvasGroup>> groups_;
    mutable std::vector<CanvasGroup*> foundGroups_;  // scratch for the lookup
    mutable uint64_t groupsHierarchyVersion_ = 0;
    mutable uint64_t groupsCreatedCount_ = 0;
    mutable bool groupsKept_ = false;
};

}  // namespace eng
