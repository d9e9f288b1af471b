/*
 * Works out how many screen pixels one canvas unit covers, from the engine's input size and the
 * canvas settings, and registers the canvas with the UI system while it is attached.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace eng {

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode,
                             float match) {
    // A minimised window reports zero pixels; keep the factor finite and positive.
    glm::vec2 ratio = glm::max(screen, glm::vec2(1.0f)) / glm::max(reference, glm::vec2(1.0f));
    if (mode == CanvasScaleMode::Expand) return std::min(ratio.x, ratio.y);
    float m = std::clamp(match, 0.0f, 1.0f);
    float logWidth = std::log2(ratio.x), logHeight = std::log2(ratio.y);
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
    // match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

glm::vec2 Canvas::screenSize() const {
    const Input& input = gameObject()->engine().input();
    return glm::max(glm::vec2(static_cast<float>(input.screenWidth()),
                              static_cast<float>(input.screenHeight())),
                    glm::vec2(1.0f));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(screenSize(), referenceResolution, scaleMode, matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, or the canvas would find itself.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::EngineAttach() {
    gameObject()->engine().ui().Register(this);
}
// Must mirror EngineAttach, so the UI system does not keep a pointer to a detached canvas.
void Canvas::EngineDetach() {
    gameObject()->engine().ui().Unregister(this);
}

}  // namespace eng
