#pragma once
// A built-in mesh with a material. The backend generates the geometry from the
// description; sizes are in the object's local units before its scale.
//
//   Sphere    diameter size.x, centred
//   Cube      extents size, centred
//   Cylinder  diameter size.x, height size.y, axis along local y, centred
//   Quad      size.x by size.y in the local xy plane, facing local -z (towards a camera
//             in front of it)
//   Disc      diameter size.x, flat in the local xz plane, facing +y
//   Ring      outer diameter size.x, inner diameter size.x * innerRatio, flat like Disc
// `segments` is the number of divisions around round shapes.

#include <glm/glm.hpp>

#include "engine/anim/animated_graphic.h"
#include "engine/render/renderer.h"

namespace eng {

enum class MeshKind { Sphere, Cube, Cylinder, Quad, Disc, Ring };

struct MeshDesc {
    MeshKind kind = MeshKind::Sphere;
    glm::vec3 size{1.0f};
    float innerRatio = 0.8f;  // Ring only
    int segments = 32;
};

class MeshRenderer : public Renderer, public AnimatedGraphic {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshDesc desc) : mesh(desc) {}

    MeshDesc mesh;

    // Animation clips' colour and alpha tracks drive the own material's "_Color".
    void SetAnimatedAlpha(float a) override;
    void SetAnimatedColor(const Color& c) override;

protected:
    void Register(RenderWorld& world) override;
    void Unregister(RenderWorld& world) override;
};

}  // namespace eng
