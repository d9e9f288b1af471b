#pragma once
// A ribbon behind a moving object. Every frame (after the updates) the trail records its
// object's world position when it has moved at least `minVertexDistance` from the last
// recorded point, and drops points older than `time` seconds of game time. The backend
// draws the points, oldest first, as a strip ending at the object's current position,
// the width and colour running from `endWidth`/`endColor` at the oldest point to
// `startWidth`/`startColor` at the head.
//
// Points live in a fixed buffer (`kMaxPoints`); when it is full the oldest point goes.
// The trail is cleared when its object is switched on, so a pooled ball does not drag a
// streak from where it was last seen.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/renderer.h"

namespace eng {

struct TrailPoint {
    glm::vec3 position;
    float time;  // game time when recorded
};

class TrailRenderer : public Renderer {
public:
    static constexpr int kMaxPoints = 512;

    float time = 0.5f;  // seconds a point stays
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;  // false: records nothing new, old points still age out

    TrailRenderer();

    void Clear() { points_.clear(); }
    // Recorded points, oldest first.
    std::span<const TrailPoint> points() const { return points_; }
    // Width and colour at `fraction` along the trail: 0 at the head, 1 at the tail.
    float WidthAt(float fraction) const;
    Color ColorAt(float fraction) const;

    // One recording step at game time `now` (run by LateUpdate; public for tests and tools).
    void Record(const glm::vec3& position, float now);

protected:
    void OnEnable() override { Clear(); }
    void LateUpdate() override;
    void Register(RenderWorld& world) override;
    void Unregister(RenderWorld& world) override;

private:
    std::vector<TrailPoint> points_;  // capacity kMaxPoints, reserved once
};

}  // namespace eng
