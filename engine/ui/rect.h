#pragma once
// An axis-aligned rectangle: bottom-left corner plus size, y up. Used for element
// rectangles in canvas units and for screen rectangles in pixels.

#include <algorithm>

#include <glm/glm.hpp>

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(glm::vec2 a, glm::vec2 b) {
        glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so touching the border of a button counts as on it.
    bool Contains(glm::vec2 p) const {
        float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
        float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng
