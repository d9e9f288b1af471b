/*
 * Routes animated colour and alpha into the material's main colour; alpha alone keeps RGB.
 */
#include "engine/render/mesh_renderer.h"

namespace eng {

void MeshRenderer::SetAnimatedAlpha(float a) {
    Color c = material().color();
    c.a = a;
    material().SetColor(c);
}

void MeshRenderer::SetAnimatedColor(const Color& c) {
    material().SetColor(c);
}

}  // namespace eng
