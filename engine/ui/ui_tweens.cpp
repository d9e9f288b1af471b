/*
 * Builds tweens from a read lambda and a write lambda over one element's own state and hands them
 * to Tweens::To with the end value and the duration. An element that fails IsLive gets a default
 * handle and no tween.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng {

TweenHandle UITweens::Fade(Graphic* graphic, float endAlpha, float duration) {
    if (!IsLive(graphic)) return {};
    return Tweens::To(
        graphic, [graphic] { return graphic->alpha(); },
        [graphic](float a) { graphic->SetAlpha(a); }, endAlpha, duration);
}

TweenHandle UITweens::Fade(CanvasGroup* group, float endAlpha, float duration) {
    if (!IsLive(group)) return {};
    return Tweens::To(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha,
        duration);
}

// Each step writes the whole colour, so changes other code makes to it meanwhile are overwritten.
TweenHandle UITweens::ColorTo(Graphic* graphic, const Color& end, float duration) {
    if (!IsLive(graphic)) return {};
    return Tweens::To(
        graphic, [graphic] { return graphic->color; },
        [graphic](const Color& c) { graphic->color = c; }, end, duration);
}

// The 2D position travels as a vec3 with z 0, and the setter drops z again.
TweenHandle UITweens::AnchorPos(RectTransform* rect, glm::vec2 end, float duration) {
    if (!IsLive(rect)) return {};
    return Tweens::To(
        rect, [rect] { return glm::vec3(rect->anchoredPosition, 0.0f); },
        [rect](const glm::vec3& p) { rect->anchoredPosition = glm::vec2(p); }, glm::vec3(end, 0.0f),
        duration);
}

}  // namespace eng
