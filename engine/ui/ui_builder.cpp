/*
 * Builds screen elements in code from a parent, a name and a Layout. Fixed, Span and Stretch
 * produce the placement values, and Place copies them onto an object's RectTransform. The makers
 * stack on each other: MakeRect creates the placed object, MakeText and MakeImage add a graphic to
 * it, and MakeButton adds a Button to an image. Each returns the component it made, from which
 * callers reach the object.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

Layout Fixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    // Passing the same anchor twice leaves no span to stretch over, so `size` is the whole size.
    return {anchor, anchor, pivot, position, size};
}

// With offsets 30 and -10 on one axis, the position is 10 and sizeDelta is -40: the element is 40
// smaller than the span, 30 in from one side and 10 from the other.
Layout Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // With the pivot in the middle, the offsets give the size and position directly.
    return {anchorMin, anchorMax, kCenter, (offsetMin + offsetMax) * 0.5f, offsetMax - offsetMin};
}

Layout Stretch(float margin) {
    // The upper right offset is negated so that a positive margin moves both corners inwards.
    return Span(kBottomLeft, kTopRight, glm::vec2(margin), glm::vec2(-margin));
}

Canvas* MakeCanvas(Engine& engine, std::string name, int sortingOrder, Transform* parent) {
    GameObject* go = engine.CreateGameObject(std::move(name), parent);
    // Matters when `parent` lies under another canvas, where these anchors are read; a root canvas
    // gets its rectangle from the canvas size instead.
    go->AddComponent<RectTransform>()->Stretch();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

RectTransform* Place(GameObject& object, const Layout& layout) {
    auto* rt = object.GetComponent<RectTransform>();
    // Reuses an existing RectTransform, so Place can be called again to move an element. All five
    // values are overwritten, including those the caller left at their defaults.
    if (!rt) rt = object.AddComponent<RectTransform>();
    rt->anchorMin = layout.anchorMin;
    rt->anchorMax = layout.anchorMax;
    rt->pivot = layout.pivot;
    rt->anchoredPosition = layout.anchoredPosition;
    rt->sizeDelta = layout.sizeDelta;
    return rt;
}

RectTransform* MakeRect(GameObject& parent, std::string name, const Layout& layout) {
    GameObject* go = parent.engine().CreateGameObject(std::move(name), parent.transform());
    return Place(*go, layout);
}

Text* MakeText(GameObject& parent, std::string name, std::string text, int fontSize,
               const Layout& layout, Color color, TextAnchor alignment) {
    GameObject* go = MakeRect(parent, std::move(name), layout)->gameObject();
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Image* MakeImage(GameObject& parent, std::string name, const Layout& layout, Color color,
                 std::string_view picturePath) {
    GameObject* go = MakeRect(parent, std::move(name), layout)->gameObject();
    auto* image = go->AddComponent<Image>();
    image->color = color;
    // An empty path means a plain coloured rectangle, so no load is tried and no warning logged.
    if (!picturePath.empty()) image->SetPicturePath(picturePath);
    return image;
}

Button* MakeButton(GameObject& parent, std::string name, const Layout& layout, Color color,
                   std::function<void()> onClick, std::string_view picturePath) {
    Image* image = MakeImage(parent, std::move(name), layout, color, picturePath);
    auto* button = image->gameObject()->AddComponent<Button>();
    // The button's target is the image on its own object, the same one that receives `color`.
    button->targetGraphic = image;
    // An empty std::function throws when called, so it is not added as a listener.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

Text* AddLabel(GameObject& parent, std::string text, int fontSize, Color color) {
    Text* label = MakeText(parent, "Text", std::move(text), fontSize, Stretch(), color);
    label->raycastTarget = false;  // touches go to the element it labels
    return label;
}

CanvasGroup* AddCanvasGroup(GameObject& object, float alpha) {
    auto* group = object.GetComponent<CanvasGroup>();
    // An existing group is kept and only its alpha changes.
    if (!group) group = object.AddComponent<CanvasGroup>();
    group->alpha = alpha;
    return group;
}

}  // namespace eng::ui
