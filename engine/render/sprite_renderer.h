#pragma once
// A flat picture in the world, in the object's local xy plane (facing local -z), centred,
// `size` local units across. The colour (alpha included) multiplies the picture; with no
// picture the sprite is a plain coloured rectangle. Sprites draw with alpha blending
// unless their material says otherwise.

#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/animated_graphic.h"
#include "engine/render/renderer.h"

namespace eng {

class SpriteRenderer : public Renderer, public AnimatedGraphic {
public:
    Color color = Color::White();
    glm::vec2 size{1.0f};
    // The part of the picture shown: left, top, width, height as fractions of it (a cell of
    // an atlas, so that many sprites share one picture and one draw call).
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Drawn facing the camera, upright on the screen, whatever the object's turn (its
    // position and scale still count).
    bool faceCamera = false;
    // Mirrors the picture left to right (the quad and the object's transform stay as they are).
    bool flipX = false;

    // Loads the picture asset at `path`; a missing path logs a warning and clears it.
    void SetPicture(std::string_view path);
    void SetPicture(PictureAsset* asset) { picture_ = asset; }
    const PictureAsset* picture() const { return picture_.get(); }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Animation clips' colour and alpha tracks.
    void SetAnimatedAlpha(float a) override { color.a = a; }
    void SetAnimatedColor(const Color& c) override { color = c; }

protected:
    void Register(RenderWorld& world) override;
    void Unregister(RenderWorld& world) override;

private:
    Ref<PictureAsset> picture_;
};

}  // namespace eng
