/*
 * Keeps a trail's recent positions and interpolates its width and colour between head and tail.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace eng {

TrailRenderer::TrailRenderer() {
    points_.reserve(kMaxPoints);
}

void TrailRenderer::LateUpdate() {
    Record(transform()->position(), Time::time());
}

void TrailRenderer::Record(const glm::vec3& position, float now) {
    // Points are appended in time order, so the expired ones form a prefix that one erase can
    // remove.
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > time) ++expired;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    if (!emitting) return;
    if (!points_.empty() && glm::distance(points_.back().position, position) < minVertexDistance)
        return;
    // Dropping one before adding keeps the size within the reserved capacity, so push_back never
    // reallocates.
    if (points_.size() >= static_cast<size_t>(kMaxPoints)) points_.erase(points_.begin());
    points_.push_back({position, now});
}

// With the default widths 1 and 0, fraction 0.25 gives 0.75.
float TrailRenderer::WidthAt(float fraction) const {
    return startWidth + (endWidth - startWidth) * fraction;
}

Color TrailRenderer::ColorAt(float fraction) const {
    return Color::Lerp(startColor, endColor, fraction);
}

}  // namespace eng
