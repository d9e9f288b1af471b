// Each renderer kind's place in the render world.
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_text.h"

namespace eng {

// Add() does not look for duplicates: a second call without an Unregister between would list the
// renderer twice. Renderer::EngineAttach makes the call.
void MeshRenderer::Register(RenderWorld& world) {
    world.meshRenderers().Add(this);
}
void MeshRenderer::Unregister(RenderWorld& world) {
    world.meshRenderers().Remove(this);
}
// Each kind needs its own override because the lists are typed and only here is `this` a
// SpriteRenderer*.
void SpriteRenderer::Register(RenderWorld& world) {
    world.sprites().Add(this);
}
void SpriteRenderer::Unregister(RenderWorld& world) {
    world.sprites().Remove(this);
}
void WorldText::Register(RenderWorld& world) {
    world.worldTexts().Add(this);
}
void WorldText::Unregister(RenderWorld& world) {
    world.worldTexts().Remove(this);
}
void TrailRenderer::Register(RenderWorld& world) {
    world.trails().Add(this);
}
void TrailRenderer::Unregister(RenderWorld& world) {
    world.trails().Remove(this);
}
void ParticleSystem::Register(RenderWorld& world) {
    world.particleSystems().Add(this);
}
// The list holds plain pointers, so this must run before the component's memory goes. Removing one
// that is not listed changes nothing.
void ParticleSystem::Unregister(RenderWorld& world) {
    world.particleSystems().Remove(this);
}

}  // namespace eng
