/*
 * Starts tweens that change the look of a sprite, a text or a material. Each function first checks
 * that its component is live and otherwise returns an empty handle, on which chained options do
 * nothing. Sprite and text fades go through a getter and setter on the component's colour;
 * material fades name a property of the renderer's own material.
 */
#include "engine/render/render_fades.h"

#include <utility>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/tween/tweens.h"

namespace eng {

TweenHandle SpriteFade(SpriteRenderer* sprite, float to, float duration) {
    if (!IsLive(sprite)) return {};
    return Tweens::To(
        sprite, [sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; },
        to, duration);
}

TweenHandle TextFade(WorldText* text, float to, float duration) {
    if (!IsLive(text)) return {};
    return Tweens::To(
        text, [text] { return text->color.a; }, [text](float a) { text->color.a = a; }, to,
        duration);
}

// Unlike SpriteFade this drives the whole colour, so `to.a` replaces the sprite's alpha too.
TweenHandle SpriteColorFade(SpriteRenderer* sprite, const Color& to, float duration) {
    if (!IsLive(sprite)) return {};
    return Tweens::To(
        sprite, [sprite] { return sprite->color; }, [sprite](const Color& c) { sprite->color = c; },
        to, duration);
}

// material() makes the own copy right here, before the tween's first step, and its address holds
// for the renderer's life.
TweenHandle MaterialColorFade(Renderer* renderer, std::string property, const Color& to,
                              float duration) {
    if (!IsLive(renderer)) return {};
    return Tweens::MaterialColor(renderer, &renderer->material(), std::move(property), to,
                                 duration);
}

TweenHandle MaterialFloatFade(Renderer* renderer, std::string property, float to, float duration) {
    if (!IsLive(renderer)) return {};
    return Tweens::MaterialFloat(renderer, &renderer->material(), std::move(property), to,
                                 duration);
}

}  // namespace eng
