#pragma once
// A camera: perspective (vertical field of view in degrees) or orthographic (half the
// view's height in world units), looking along its object's forward axis (+z) with its up
// axis (+y) up. The viewport is the whole screen (engine input's screen size).
//
// The world is left-handed (x right, y up, z forward). viewMatrix() maps it into the
// right-handed, -z-forward view space of OpenGL by mirroring z, so the backend can use the
// matrices as they are; the mirror flips triangle winding, which the backend's culling
// must allow for. A camera at height h turned 90 degrees about x looks straight down on
// the field with world +z up the screen and +x to the right.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

class RenderWorld;

enum class CameraProjection { Perspective, Orthographic };

struct CameraRay {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    CameraProjection projection = CameraProjection::Perspective;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color{0, 0, 0, 1};
    int depth = 0;  // cameras draw in increasing depth
    // The drawn picture only (nothing else sees them; every query below, screen points and
    // rays, ignores them): while `drawnHeld`, the backend draws from `drawnPosition`,
    // `drawnRotation` and `drawnFieldOfView` instead of the camera's own (a picture held
    // still while the camera moves on); `drawnOffset` moves the drawn view by that many
    // world units (a shake).
    bool drawnHeld = false;
    glm::vec3 drawnPosition{0.0f};
    glm::quat drawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float drawnFieldOfView = 60.0f;
    glm::vec3 drawnOffset{0.0f};

    // The first enabled camera on an active object tagged "MainCamera", else the first
    // enabled active camera, else null.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    // What the backend draws with: the held placement and lens, and the offset.
    glm::mat4 drawnViewMatrix() const;
    glm::mat4 drawnProjectionMatrix() const;
    glm::vec3 drawnViewPosition() const;

    // Pixels, origin bottom left; z is the distance in front of the camera along its
    // forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at `screen` (pixels) and `screen.z` in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the screen point (pixels, origin bottom left).
    CameraRay ScreenPointToRay(const glm::vec2& screen) const;

protected:
    void EngineAttach() override;
    void EngineDetach() override;

private:
    RenderWorld* world_ = nullptr;
};

}  // namespace eng
