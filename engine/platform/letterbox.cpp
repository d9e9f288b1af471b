/*
 * Fits the reference rectangle into the drawable with its proportions kept, and maps points
 * between window units and reference pixels. Both mappings divide by the stored sizes, so they
 * need a box filled by ComputeLetterbox, which raises each size to at least 1.
 */
#include "engine/platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng::platform {

Letterbox ComputeLetterbox(glm::ivec2 window, glm::ivec2 drawable, glm::ivec2 reference) {
    Letterbox box;
    box.window = glm::max(window, glm::ivec2(1));
    box.drawable = glm::max(drawable, glm::ivec2(1));
    box.reference = glm::max(reference, glm::ivec2(1));
    const glm::vec2 d(box.drawable), r(box.reference);
    // The tighter side decides: 1080 x 1920 in a 1920 x 1080 drawable gives min(1.78, 0.5625), so
    // 608 x 1080 pixels at x = 656, y = 0.
    box.scale = std::min(d.x / r.x, d.y / r.y);
    const int w = std::max(1, static_cast<int>(std::lround(r.x * box.scale)));
    const int h = std::max(1, static_cast<int>(std::lround(r.y * box.scale)));
    box.viewport = {(box.drawable.x - w) / 2, (box.drawable.y - h) / 2, w, h};
    return box;
}

glm::vec2 Letterbox::WindowToReference(glm::vec2 windowPoint) const {
    // Window units to drawable pixels, flipped so that y grows upwards.
    const glm::vec2 pixelsPerUnit = glm::vec2(drawable) / glm::vec2(window);
    const glm::vec2 pixel{windowPoint.x * pixelsPerUnit.x,
                          static_cast<float>(drawable.y) - windowPoint.y * pixelsPerUnit.y};
    const glm::vec2 inBox = pixel - glm::vec2(viewport.x, viewport.y);
    // Dividing by the rounded viewport size rather than by scale puts the viewport's edges on 0
    // and the reference size.
    return inBox * (glm::vec2(reference) / glm::vec2(viewport.width, viewport.height));
}

glm::vec2 Letterbox::ReferenceToWindow(glm::vec2 referencePoint) const {
    const glm::vec2 inBox =
        referencePoint * (glm::vec2(viewport.width, viewport.height) / glm::vec2(reference));
    const glm::vec2 pixel = inBox + glm::vec2(viewport.x, viewport.y);
    const glm::vec2 unitsPerPixel = glm::vec2(window) / glm::vec2(drawable);
    return {pixel.x * unitsPerPixel.x,
            (static_cast<float>(drawable.y) - pixel.y) * unitsPerPixel.y};
}

}  // namespace eng::platform
