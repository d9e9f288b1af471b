/*
 * Loads a sprite's picture by path and stores the result even when null, so a failed load drops
 * the previous picture.
 */
#include "engine/render/sprite_renderer.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void SpriteRenderer::SetPicture(std::string_view path) {
    PictureAsset* asset = Engine::Get().assets().Load<PictureAsset>(path);
    if (!asset) Log::Warning("picture not found: " + std::string(path));
    picture_ = asset;
}

}  // namespace eng
