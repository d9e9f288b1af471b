/*
 * Gives an image its picture from the engine's assets and works out the area that picture covers.
 * DrawRect reads the picture through the same accessor callers use, so an image without one gets
 * its rectangle back unchanged.
 */
#include "engine/ui/image.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

bool Image::SetPicturePath(std::string_view path) {
    PictureAsset* asset = gameObject()->engine().assets().Load<PictureAsset>(path);
    // Assigned before the check, so a failed load also drops any earlier picture.
    sprite = asset;
    if (!asset)
        Log::Warning("Image " + gameObject()->name() + ": no picture at " + std::string(path));
    return asset != nullptr;
}

const Picture* Image::picture() const {
    PictureAsset* asset = sprite.get();
    return asset ? &asset->picture() : nullptr;
}

Rect Image::DrawRect(const Rect& rect) const {
    const Picture* p = picture();
    // Zero picture sizes or a zero rectangle height would divide by zero below.
    if (!preserveAspect || !p || p->width <= 0 || p->height <= 0 || rect.height == 0.0f)
        return rect;
    float pictureAspect = static_cast<float>(p->width) / static_cast<float>(p->height);
    float rectAspect = rect.width / rect.height;
    glm::vec2 size = rect.size();
    // A 200x100 picture in a 100x100 rectangle has aspect 2 against 1, so it becomes 100x50,
    // starting 25 above the bottom edge.
    if (pictureAspect > rectAspect)
        size.y = rect.width / pictureAspect;  // picture is wider: full width, less height
    else
        size.x = rect.height * pictureAspect;
    glm::vec2 c = rect.center();
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

}  // namespace eng
