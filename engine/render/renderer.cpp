/*
 * Ties a renderer to the render world and decides which material it shows. Attaching stores the
 * world and calls the kind's Register; detaching undoes both. The shared material is an asset or a
 * kept value, not both, and material() copies it once into an instance that renderMaterial() then
 * prefers.
 */
#include "engine/render/renderer.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {

void Renderer::EngineAttach() {
    world_ = &gameObject()->engine().render();
    Register(*world_);
}

// A null `world_` means not attached, so a repeated detach does nothing.
void Renderer::EngineDetach() {
    if (!world_) return;
    Unregister(*world_);
    world_ = nullptr;
}

void Renderer::SetSharedMaterial(std::string_view path) {
    MaterialAsset* asset = Engine::Get().assets().Load<MaterialAsset>(path);
    if (!asset) Log::Warning("material not found: " + std::string(path));
    SetSharedMaterial(asset);
}

void Renderer::SetSharedMaterial(MaterialAsset* asset) {
    sharedAsset_ = asset;
    // Without this, a null asset would let sharedMaterial() fall back to the old value instead of
    // the default.
    sharedValue_.reset();
    hasInstance_ = false;
}

void Renderer::SetSharedMaterial(Material value) {
    sharedAsset_.reset();
    sharedValue_ = std::make_shared<const Material>(std::move(value));
    hasInstance_ = false;
}

const Material& Renderer::sharedMaterial() const {
    static const Material kDefault;
    if (MaterialAsset* asset = sharedAsset_.get()) return asset->material();
    if (sharedValue_) return *sharedValue_;
    return kDefault;
}

Material& Renderer::material() {
    if (!hasInstance_) {
        // Overwrites in place, since running material fades may hold this address.
        if (instance_)
            *instance_ = sharedMaterial();
        else
            instance_ = std::make_unique<Material>(sharedMaterial());
        hasInstance_ = true;
    }
    return *instance_;
}

bool Renderer::isDrawn() const {
    return visible && IsAlive() && isActiveAndEnabled();
}

}  // namespace eng
