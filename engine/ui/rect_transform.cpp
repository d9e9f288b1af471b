/*
 * Computes where screen elements lie by walking the object tree, keeping no cached result.
 * LayoutOf finds the topmost canvas, starts from its screen-sized rectangle and applies
 * ChildLayout once per object down to the one asked for; the rectangle, corner and screen queries
 * all go through it. Each step yields a rectangle around the element's own pivot plus a map to
 * screen pixels, which the next step builds on. The offset setters edit the stored placement
 * values that these steps read.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"

namespace eng {

namespace {

// The topmost live Canvas on `object` or above it, and the object that carries it.
const Canvas* RootCanvasOf(const GameObject& object, const GameObject** carrier = nullptr) {
    const Canvas* found = nullptr;
    // The walk doesn't stop at the first canvas: each higher one overwrites the last, so a nested
    // canvas loses to the one above it. Without any canvas, `carrier` is left unwritten.
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            found = c;
            if (carrier) *carrier = t->gameObject();
        }
    }
    return found;
}

// A root canvas covers the screen; its local origin is the screen's centre.
ElementLayout CanvasRootLayout(const Canvas& canvas) {
    glm::vec2 size = canvas.size();
    ElementLayout layout;
    layout.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    layout.toScreen.scale = glm::vec2(canvas.scaleFactor());
    // The offset is in pixels, unlike the rectangle, because Apply adds it after scaling.
    layout.toScreen.offset = canvas.screenSize() * 0.5f;
    layout.canvas = &canvas;
    return layout;
}

}  // namespace

bool RectSpace::Inverse(glm::vec2 screen, glm::vec2& local) const {
    // A zero on either axis would divide by zero; `local` is then left as it was. With scale 2 and
    // offset 960, screen 1000 maps to local 20.
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    local = (screen - offset) / scale;
    return true;
}

ElementLayout RectTransform::ChildLayout(const ElementLayout& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const Transform* t = child.transform();
    const Rect& p = parent.rect;
    glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    glm::vec2 size, pivotInParent;

    const GridLayoutGroup* grid = nullptr;
    if (const Transform* up = t->parent()) {
        grid = up->gameObject()->GetComponent<GridLayoutGroup>();
        // A disabled grid counts as none, so the child's anchors apply again, as they also do when
        // CellRect returns false.
        if (grid && !grid->enabled()) grid = nullptr;
    }
    Rect cell;
    if (grid && grid->CellRect(child, p, cell)) {
        size = cell.size();
        pivotInParent = cell.min() + size * pivot;
    } else {
        // Without a RectTransform an object fills its parent.
        glm::vec2 anchorLo = rt ? rt->anchorMin : glm::vec2(0.0f);
        glm::vec2 anchorHi = rt ? rt->anchorMax : glm::vec2(1.0f);
        glm::vec2 lo = p.min() + anchorLo * p.size();
        glm::vec2 hi = p.min() + anchorHi * p.size();
        size = hi - lo + (rt ? rt->sizeDelta : glm::vec2(0.0f));
        // Example on x: a parent 400 wide starts at -200. With anchors 0 and 1, pivot 0.5,
        // sizeDelta -40 and anchoredPosition 10, the size is 360 and the pivot lands at 10,
        // leaving margins of 30 on the left and 10 on the right.
        pivotInParent = lo + (hi - lo) * pivot + (rt ? rt->anchoredPosition : glm::vec2(0.0f));
    }
    // Added after both branches, so a local position also shifts an element placed in a grid cell.
    pivotInParent += glm::vec2(t->localPosition());

    ElementLayout layout;
    layout.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // The local scale goes into the map only; the rectangle keeps its unscaled size, and children
    // inherit the scale through the map.
    layout.toScreen.scale = parent.toScreen.scale * glm::vec2(t->localScale());
    // Uses the parent's map, since the pivot is still in the parent's units; the element's own
    // scale must not move its pivot.
    layout.toScreen.offset = parent.toScreen.Apply(pivotInParent);
    layout.canvas = parent.canvas;
    return layout;
}

ElementLayout RectTransform::LayoutOf(const GameObject& object) {
    const GameObject* canvasObject = nullptr;
    const Canvas* canvas = RootCanvasOf(object, &canvasObject);

    // The objects from `object` up to, not including, the root canvas (or the scene root).
    std::vector<const GameObject*> chain;
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        // With no canvas, `canvasObject` is null and the loop runs to the scene root.
        if (t->gameObject() == canvasObject) break;
        chain.push_back(t->gameObject());
    }
    ElementLayout layout;  // outside any canvas: a zero rectangle at the screen's origin
    if (canvas) layout = CanvasRootLayout(*canvas);
    // The chain was gathered upwards, so it is read backwards: each step needs its parent's
    // finished layout.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) layout = ChildLayout(layout, **it);
    return layout;
}

ElementLayout RectTransform::layout() const {
    return LayoutOf(*gameObject());
}
Rect RectTransform::rect() const {
    return layout().rect;
}
Rect RectTransform::screenRect() const {
    return layout().screenRect();
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
    ElementLayout l = layout();
    glm::vec2 lo = l.rect.min(), hi = l.rect.max();
    const glm::vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i)
        corners[static_cast<size_t>(i)] = glm::vec3(l.toScreen.Apply(local[i]), 0.0f);
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // Moving the lower left corner by `shift` shrinks the size by as much, and the pivot takes its
    // share so the other corner stays. With size 100, pivot 0.5 and position 0, setting -50 to -30
    // gives size 80 and position 10; offsetMax is still 50.
    glm::vec2 shift = value - offsetMin();
    sizeDelta -= shift;
    anchoredPosition += shift * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    // The mirror case: the size grows by `shift`, and moving the pivot by `shift * pivot` cancels
    // the change in offsetMin.
    glm::vec2 shift = value - offsetMax();
    sizeDelta += shift;
    anchoredPosition += shift * pivot;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

Canvas* RectTransform::canvas() const {
    return const_cast<Canvas*>(RootCanvasOf(*gameObject()));
}

}  // namespace eng
