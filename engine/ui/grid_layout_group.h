#pragma once
// Lays out the active children of its object in a grid of equal cells, in sibling order:
// rows from the top, left to right, `constraintCount` columns (0: as many as fit the
// width). While it is enabled the children's anchors, anchoredPosition and sizeDelta are
// not used (their pivot, local position offset and scale still are), so reordering the
// children (SetSiblingIndex) rearranges the grid at once.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace eng {

class GameObject;

struct RectPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component {
public:
    glm::vec2 cellSize{200.0f, 200.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    RectPadding padding;
    int constraintCount = 0;
    // Where the block of used cells sits inside the padded rectangle.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Columns used for `parentRect` (at least 1).
    int ColumnCount(const Rect& parentRect) const;
    // Width and height the grid needs for `childCount` children, padding included (for
    // sizing a scrolling content area).
    glm::vec2 RequiredSize(int childCount, const Rect& parentRect) const;
    // The cell of `child` in the parent's local space (origin at the parent's pivot).
    // False when `child` is not one of the active children of this object.
    bool CellRect(const GameObject& child, const Rect& parentRect, Rect& cell) const;
};

}  // namespace eng
