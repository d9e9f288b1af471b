#pragma once
// Fades of what the renderers show, on the engine's tweening facility. Each tween is bound
// to the renderer (it stops when the renderer is destroyed); material fades work on the
// renderer's own material copy and are keyed by it, so Tweens::Kill(renderer) or
// Tweens::Kill(&renderer->material()) stops them.

#include <string>

#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace eng {

class Renderer;
class SpriteRenderer;
class WorldText;

// Alpha (the colour's rgb stay) from its current value to `to`.
TweenHandle SpriteFade(SpriteRenderer* sprite, float to, float duration);
TweenHandle TextFade(WorldText* text, float to, float duration);
TweenHandle SpriteColorFade(SpriteRenderer* sprite, const Color& to, float duration);
// A colour ("_Color", "_EmissionColor", "ColorCustom") or float ("flash") property.
TweenHandle MaterialColorFade(Renderer* renderer, std::string property, const Color& to,
                              float duration);
TweenHandle MaterialFloatFade(Renderer* renderer, std::string property, float to, float duration);

}  // namespace eng
