#pragma once
// A screen-space overlay: the root of a tree of screen elements, drawn over the 3D view.
//
// The canvas is laid out at a reference resolution (1080 x 1920, a portrait phone) and
// scaled to the screen. The default Expand mode picks the smaller of the width and height
// ratios, so the whole reference layout stays visible on any screen: on phones taller
// than 9:16 it matches the width (extra room above and below), on wider screens it
// matches the height (extra room at the sides). MatchWidthOrHeight blends the two ratios
// logarithmically (0: width, 1: height).
//
// Canvases draw in ascending sortingOrder (equal orders: the one created first below);
// a canvas under another canvas is an ordinary element of the outer one.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eng {

enum class CanvasScaleMode { Expand, MatchWidthOrHeight };

class Canvas : public Component {
public:
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float matchWidthOrHeight = 0.0f;  // MatchWidthOrHeight only

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in pixels, and the canvas's own size in canvas units (screen / scaleFactor).
    glm::vec2 screenSize() const;
    glm::vec2 size() const { return screenSize() / scaleFactor(); }
    // False for a canvas nested under another one.
    bool isRootCanvas() const;

    // The scale factor for a given screen, for tools and tests.
    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode,
                                float match);

protected:
    void EngineAttach() override;
    void EngineDetach() override;
};

}  // namespace eng
