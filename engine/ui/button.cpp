/*
 * Turns pointer events into clicks and tints the target graphic to match. A press sets two flags:
 * pressed_ drives the look, while pressCounts_ remembers whether the press began late enough to
 * click. Interactability is checked at the press and again at the click, using a kept list of the
 * groups above.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace eng {

// Ids start at 1, so 0 marks a refused empty listener, and passing 0 to RemoveListener removes
// nothing.
int ButtonClickedEvent::AddListener(Listener listener) {
    if (!listener) return 0;
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ButtonClickedEvent::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ButtonClickedEvent::Invoke() const {
    // A copy, so listeners may add or remove listeners (or destroy the button) safely.
    auto listeners = listeners_;
    for (auto& entry : listeners) entry.second();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Ref<CanvasGroup>& ref : KeptGroups())
        if (const CanvasGroup* g = ref.get(); g && g->enabled() && !g->interactable) return false;
    return true;
}

// Only the membership of the list is kept. Each group's enabled and interactable flags are read
// anew by IsInteractable, so changing them needs no new lookup.
const std::vector<Ref<CanvasGroup>>& Button::KeptGroups() const {
    // A group can only join the chain above by being created or by a change of parents; one
    // destroyed reads empty through its reference.
    const uint64_t hierarchy = Transform::hierarchyVersion();
    const uint64_t created = ObjectTable::CreatedCount();
    if (groupsKept_ && hierarchy == groupsHierarchyVersion_ && created == groupsCreatedCount_)
        return groups_;
    groups_.clear();
    for (const Transform* t = transform(); t; t = t->parent()) {
        foundGroups_.clear();
        t->gameObject()->GetComponents(foundGroups_);
        for (CanvasGroup* g : foundGroups_) groups_.emplace_back(g);
    }
    groupsKept_ = true;
    groupsHierarchyVersion_ = hierarchy;
    groupsCreatedCount_ = created;
    return groups_;
}

void Button::RefreshTint() {
    Graphic* target = targetGraphic.get();
    if (!target) return;
    // Tested before IsInteractable, which is also false for an inactive button and would leave it
    // in the disabled colour.
    if (!isActiveAndEnabled())
        target->SetStateTint(colors.normal);
    else if (!IsInteractable())
        target->SetStateTint(colors.disabled);
    else
        target->SetStateTint(pressed_ ? colors.pressed : colors.normal);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshTint();
}

// The flags and colours are public fields that change without notice, so the tint is worked out
// again here.
void Button::Update() {
    RefreshTint();
}

void Button::OnDisable() {
    pressed_ = false;
    RefreshTint();
}

void Button::IgnorePressesUntil(double realtime) {
    ignorePressesUntil_ = realtime;
    pressed_ = false;
    pressCounts_ = false;
    RefreshTint();
}

void Button::OnPointerDown(const PointerEventData& /*eventData*/) {
    Engine* engine = Engine::Current();
    // With a limit of 5.0, a press at 4.9 does not count and one at 5.0 does.
    pressCounts_ = !engine || engine->time().realtimeSinceStartup >= ignorePressesUntil_;
    pressed_ = pressCounts_ && IsInteractable();
    RefreshTint();
}

// Leaves pressCounts_ alone, since a click that follows still needs it.
void Button::OnPointerUp(const PointerEventData& /*eventData*/) {
    pressed_ = false;
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    const bool counts = pressCounts_;
    // Cleared before the listeners run, so one press gives at most one click and no member is
    // touched after Invoke, when a listener may have destroyed the button.
    pressCounts_ = false;
    if (counts && IsInteractable()) onClick.Invoke();
}

}  // namespace eng
