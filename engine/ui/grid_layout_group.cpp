/*
 * Computes grid cells on demand from the current children, keeping no layout state. CellRect finds
 * a child's index among the active siblings, then uses ColumnCount and RequiredSize to place the
 * whole block before stepping to the cell.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace eng {

namespace {

int ActiveChildCount(const GameObject& object) {
    int n = 0;
    for (const Transform* child : object.transform()->children())
        if (child->gameObject()->IsAlive() && child->gameObject()->activeSelf()) ++n;
    return n;
}

}  // namespace

int GridLayoutGroup::ColumnCount(const Rect& parentRect) const {
    if (constraintCount > 0) return constraintCount;
    float inner = parentRect.width - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    // n cells have n - 1 gaps, so one spacing is added before dividing. Width 650, cells 200 and
    // spacing 20 give 670 / 220, so 3 columns. The minimum of 1 keeps later divisions by the
    // column count valid.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step)));
}

glm::vec2 GridLayoutGroup::RequiredSize(int childCount, const Rect& parentRect) const {
    const int count = std::max(childCount, 0);
    const int columns = ColumnCount(parentRect);
    const int usedColumns = std::min(columns, count);
    // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    auto span = [](int cells, float cell, float gap) {
        return cells <= 0 ? 0.0f
                          : static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
    };
    return {padding.left + padding.right + span(usedColumns, cellSize.x, spacing.x),
            padding.top + padding.bottom + span(rows, cellSize.y, spacing.y)};
}

bool GridLayoutGroup::CellRect(const GameObject& child, const Rect& parentRect, Rect& cell) const {
    int index = 0;
    bool found = false;
    for (const Transform* t : transform()->children()) {
        const GameObject* go = t->gameObject();
        // Must skip the same children as ActiveChildCount, or the index and the block size would
        // disagree.
        if (!go->IsAlive() || !go->activeSelf()) continue;
        if (go == &child) {
            found = true;
            break;
        }
        ++index;
    }
    if (!found) return false;

    const int count = ActiveChildCount(*gameObject());
    const int columns = ColumnCount(parentRect);
    glm::vec2 used = RequiredSize(count, parentRect);
    // Negative when the grid is larger than the parent; centred alignment then overflows equally
    // on both sides.
    glm::vec2 free{parentRect.width - used.x, parentRect.height - used.y};
    glm::vec2 align = AlignmentFraction(childAlignment);  // 0 left / bottom, 1 right / top
    float left = parentRect.x + padding.left + free.x * align.x;
    float top = parentRect.y + parentRect.height - padding.top - free.y * (1.0f - align.y);

    int column = index % columns, row = index / columns;
    float x = left + static_cast<float>(column) * (cellSize.x + spacing.x);
    // y grows upwards and a Rect starts at its lower edge, hence the extra cell height. Index 4 in
    // 3 columns is column 1, row 1.
    float y = top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y;
    cell = {x, y, cellSize.x, cellSize.y};
    return true;
}

}  // namespace eng
