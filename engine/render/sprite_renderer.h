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
