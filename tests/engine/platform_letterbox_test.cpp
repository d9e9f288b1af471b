// The portrait layout in windows of any shape and pixel density.

#include <gtest/gtest.h>

#include "engine/platform/letterbox.h"

namespace eng::platform {
namespace {

struct LetterboxCase {
    const char* name;
    glm::ivec2 window, drawable;
    PixelRect viewport;
};

TEST(PlatformLetterbox, FitsTheReferenceAreaCentred) {
    const LetterboxCase cases[] = {
        {"exact 9:16", {540, 960}, {540, 960}, {0, 0, 540, 960}},
        {"wide: bars left and right", {1600, 900}, {1600, 900}, {547, 0, 506, 900}},
        {"tall phone: bars above and below", {1080, 2400}, {1080, 2400}, {0, 240, 1080, 1920}},
        {"high-DPI: drawable twice the window", {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},
        {"high-DPI wide", {800, 600}, {1600, 1200}, {462, 0, 675, 1200}},
    };
    for (const LetterboxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox box = ComputeLetterbox(c.window, c.drawable);
        EXPECT_EQ(box.viewport, c.viewport);
    }
}

TEST(PlatformLetterbox, WindowPointsMapToReferencePixelsFromBottomLeft) {
    // A wide high-DPI window: 800x600 units, 1600x1200 pixels, box 675 px wide from x=462.
    const Letterbox box = ComputeLetterbox({800, 600}, {1600, 1200});
    const float left = 462.0f / 2.0f, right = (462.0f + 675.0f) / 2.0f;  // window units
    struct Point {
        glm::vec2 window, reference;
    };
    const Point points[] = {
        {{left, 0.0f}, {0.0f, 1920.0f}},     // top left of the box
        {{right, 600.0f}, {1080.0f, 0.0f}},  // bottom right
        {{(left + right) / 2, 300.0f}, {540.0f, 960.0f}},
    };
    for (const Point& p : points) {
        const glm::vec2 r = box.WindowToReference(p.window);
        EXPECT_NEAR(r.x, p.reference.x, 0.5f);
        EXPECT_NEAR(r.y, p.reference.y, 0.5f);
        // The page taps a screen element at the window point the reverse map gives.
        const glm::vec2 w = box.ReferenceToWindow(p.reference);
        EXPECT_NEAR(w.x, p.window.x, 0.5f);
        EXPECT_NEAR(w.y, p.window.y, 0.5f);
    }
    // A press on a bar lies outside the screen rather than on its edge.
    EXPECT_LT(box.WindowToReference({10.0f, 300.0f}).x, -100.0f);
}

TEST(PlatformLetterbox, DegenerateWindowsStayFinite) {
    const Letterbox box = ComputeLetterbox({0, 0}, {0, 0});
    EXPECT_GE(box.viewport.width, 1);
    EXPECT_GE(box.viewport.height, 1);
    const glm::vec2 r = box.WindowToReference({0, 0});
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
}

}  // namespace
}  // namespace eng::platform
