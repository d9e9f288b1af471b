#pragma once
// Text shown in the world (floating scores, combo texts), in the object's local xy plane
// facing local -z. `size` is the height of a line in local units; the anchor is the
// object's origin, at the left end, the middle or the right end of the line, vertically
// centred. Texts are UTF-8.

#include <string>

#include "engine/anim/animated_graphic.h"
#include "engine/render/renderer.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class WorldText : public Renderer, public AnimatedGraphic {
public:
    std::string text;
    Color color = Color::White();
    float size = 1.0f;
    TextAlignment alignment = TextAlignment::Center;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Animation clips' colour and alpha tracks.
    void SetAnimatedAlpha(float a) override { color.a = a; }
    void SetAnimatedColor(const Color& c) override { color = c; }

protected:
    void Register(RenderWorld& world) override;
    void Unregister(RenderWorld& world) override;
};

}  // namespace eng
