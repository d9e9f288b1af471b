// The edge marker sits on the safe frame's border on the way to the hole, never under the
// HUD band, and points the right way even when the hole is behind the camera.
#include "game/screens/hole_edge_marker.h"

#include <gtest/gtest.h>

#include "game/gameplay/camera_framing.h"

namespace spinhole {
namespace {

TEST(HoleEdgeMarker, SitsOnTheSafeBorderTowardsTheTarget) {
    const glm::vec2 screen{1080, 1920};
    const float inset = 90.0f;
    const SafeFrame& f = CameraFraming::safeFrame();
    const float topPixels = (f.top * 0.5f + 0.5f) * screen.y - inset;
    const float bottomPixels = (f.bottom * 0.5f + 0.5f) * screen.y + inset;
    const float leftPixels = (f.left * 0.5f + 0.5f) * screen.x + inset;
    const float rightPixels = (f.right * 0.5f + 0.5f) * screen.x - inset;
    struct Case {
        glm::vec3 target;
        glm::vec2 expectedDirectionSign;  // signs of the direction's x and y
        char border;                      // 't'op, 'b'ottom, 'l'eft, 'r'ight
    };
    const Case cases[] = {
        {{540, 5000, 50}, {0, 1}, 't'},    // far above: under the HUD band, not in it
        {{540, -3000, 50}, {0, -1}, 'b'},  // far below
        {{-4000, 900, 50}, {-1, 0}, 'l'},  // far left
        {{5000, 900, 50}, {1, 0}, 'r'},    // far right
        {{540, 5000, -50}, {0, -1}, 'b'},  // behind the camera: mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << c.border);
        const EdgePlacement p = PlaceOnSafeFrame(c.target, screen, inset);
        EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-4f);
        const glm::vec2 along = p.direction * c.expectedDirectionSign;
        EXPECT_GT(along.x + along.y, 0.9f);  // within about 25 degrees of the expected way
        EXPECT_LE(p.position.y, topPixels + 0.5f);
        EXPECT_GE(p.position.y, bottomPixels - 0.5f);
        EXPECT_GE(p.position.x, leftPixels - 0.5f);
        EXPECT_LE(p.position.x, rightPixels + 0.5f);
        switch (c.border) {
            case 't':
                EXPECT_NEAR(p.position.y, topPixels, 0.5f);
                break;
            case 'b':
                EXPECT_NEAR(p.position.y, bottomPixels, 0.5f);
                break;
            case 'l':
                EXPECT_NEAR(p.position.x, leftPixels, 0.5f);
                break;
            case 'r':
                EXPECT_NEAR(p.position.x, rightPixels, 0.5f);
                break;
        }
    }
}

}  // namespace
}  // namespace spinhole
