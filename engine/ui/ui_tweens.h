#pragma once
// Tweens of screen elements, on the engine's tweening facility: alpha fades of texts,
// images and canvas groups, colour changes and moves of the anchored position. Each
// tween is bound to (and keyed by) the element, so Tweens::Kill(element) stops it and
// destroying the element stops it silently.
//
//   eng::Tweens::Kill(scoreText);
//   eng::UITweens::Fade(scoreText, 0.8f, 0.2f);

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace eng {

class CanvasGroup;
class Graphic;
class RectTransform;

class UITweens {
public:
    // The alpha alone; the colour's rgb stay free for other code.
    static TweenHandle Fade(Graphic* graphic, float endAlpha, float duration);
    static TweenHandle Fade(CanvasGroup* group, float endAlpha, float duration);
    static TweenHandle ColorTo(Graphic* graphic, const Color& end, float duration);
    static TweenHandle AnchorPos(RectTransform* rect, glm::vec2 end, float duration);
};

}  // namespace eng
