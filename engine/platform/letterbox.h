#pragma once
// The portrait layout: the game is laid out at a reference resolution (1080 x 1920) and
// shown as large as fits in the window, centred, with bars on the remaining sides. The
// reference area is what the engine calls the screen: input reaches the engine in
// reference pixels, so screen elements see the same coordinates as in headless runs.

#include <glm/glm.hpp>

namespace eng::platform {

// A rectangle in drawable pixels, origin bottom left (as glViewport takes it).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct Letterbox {
    glm::ivec2 window{0};    // window size in window units (SDL's event coordinates)
    glm::ivec2 drawable{0};  // the same window in pixels (larger on high-DPI screens)
    glm::ivec2 reference{1080, 1920};
    PixelRect viewport;  // where the reference area lies in the drawable
    float scale = 1.0f;  // drawable pixels per reference pixel

    // A point in window units (origin top left) in reference pixels (origin bottom left).
    // Points on the bars map outside 0..reference; they are not clamped, so a press on a
    // bar still holds the pointer but hits no screen element.
    glm::vec2 WindowToReference(glm::vec2 windowPoint) const;
    // The reverse: a point in reference pixels in window units.
    glm::vec2 ReferenceToWindow(glm::vec2 referencePoint) const;
};

Letterbox ComputeLetterbox(glm::ivec2 window, glm::ivec2 drawable,
                           glm::ivec2 reference = {1080, 1920});

}  // namespace eng::platform
