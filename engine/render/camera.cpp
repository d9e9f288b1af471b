/*
 * Keeps cameras listed in the render world and converts between world space and screen pixels.
 * Attaching adds the camera to the list that main() searches, and detaching removes it. Matrices
 * are rebuilt from the transform and public fields on each call, so a changed field takes effect
 * at the next query. Point and ray queries use the camera's own placement, while the drawn
 * variants can substitute a held one.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_world.h"

namespace eng {

void Camera::EngineAttach() {
    world_ = &gameObject()->engine().render();
    world_->cameras().Add(this);
}

void Camera::EngineDetach() {
    // Makes a detach without a prior attach, or a repeated one, do nothing.
    if (!world_) return;
    world_->cameras().Remove(this);
    world_ = nullptr;
}

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* fallback = nullptr;
    for (Camera* camera : engine->render().cameras()) {
        if (!camera->IsAlive() || !camera->isActiveAndEnabled()) continue;
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
        if (!fallback) fallback = camera;
    }
    return fallback;
}

int Camera::pixelWidth() const {
    return gameObject()->engine().input().screenWidth();
}
int Camera::pixelHeight() const {
    return gameObject()->engine().input().screenHeight();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    // A zero height gives 1 instead of a division by zero, so the projections stay finite.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

namespace {

glm::mat4 ViewFrom(const glm::vec3& position, const glm::quat& rotation) {
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The mirror is leftmost so that it acts after the move into camera space. With an unrotated
    // camera at z = -10, the world origin lands at z = 10, then -10.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

}  // namespace

glm::mat4 Camera::viewMatrix() const {
    return ViewFrom(transform()->position(), transform()->rotation());
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (projection == CameraProjection::Orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                          orthographicSize, nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::drawnViewPosition() const {
    // The offset applies whether or not the view is held.
    return (drawnHeld ? drawnPosition : transform()->position()) + drawnOffset;
}

glm::mat4 Camera::drawnViewMatrix() const {
    return ViewFrom(drawnViewPosition(), drawnHeld ? drawnRotation : transform()->rotation());
}

glm::mat4 Camera::drawnProjectionMatrix() const {
    // Only a field of view can be held, so an orthographic camera keeps its live size.
    if (!drawnHeld || projection != CameraProjection::Perspective) return projectionMatrix();
    return glm::perspective(glm::radians(drawnFieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no screen position; keep it finite.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(pixelWidth());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(pixelHeight());
    // Points in front have negative view z, hence the sign change.
    return {x, y, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const float nx = screen.x / static_cast<float>(std::max(pixelWidth(), 1)) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(std::max(pixelHeight(), 1)) * 2.0f - 1.0f;
    const float distance = screen.z;
    float halfHeight = orthographicSize;
    // Perspective height grows with distance: 60 degrees at distance 10 gives 10 * tan(30°), about
    // 5.77.
    if (projection == CameraProjection::Perspective)
        halfHeight = distance * std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec4 view{nx * halfHeight * aspect(), ny * halfHeight, -distance, 1.0f};
    return glm::vec3(glm::inverse(viewMatrix()) * view);
}

CameraRay Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen, nearClipPlane});
    // Orthographic rays are all parallel.
    if (projection == CameraProjection::Orthographic) return {nearPoint, transform()->forward()};
    // A second point one unit deeper gives the ray's slope.
    const glm::vec3 farther = ScreenToWorldPoint({screen, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farther - nearPoint)};
}

}  // namespace eng
