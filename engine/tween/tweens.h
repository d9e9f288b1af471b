#pragma once
// Static facade over the running engine's tweening facility, for game code:
//
//   eng::Tweens::Scale(transform(), 1.5f, 1.0f).OnComplete([this] { ... });
//   eng::Tweens::To(text, [text] { return text->alpha(); },
//                   [text](float a) { text->SetAlpha(a); }, 0.0f, 0.2f);
//   auto seq = eng::Tweens::Sequence(this);
//   seq.Append(eng::Tweens::MaterialFloat(this, mat, "flash", 2, 0.1f)).SetLoops(-1);
//
// Transform tweens are bound to the transform's scene object and keyed by the transform;
// material tweens are bound to the given owner (the renderer holding the material) and
// keyed by the material. Kill(object) stops the tweens bound to or keyed by the object.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/inline_function.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace eng {

class Object;
class Transform;

class Tweens {
public:
    // Generic values, read through `getter` when the tween starts and written by `setter`.
    static TweenHandle To(const Object* owner, InlineFunction<float()> getter,
                          InlineFunction<void(float)> setter, float end, float duration);
    static TweenHandle To(const Object* owner, InlineFunction<glm::vec3()> getter,
                          InlineFunction<void(const glm::vec3&)> setter, const glm::vec3& end,
                          float duration);
    static TweenHandle To(const Object* owner, InlineFunction<Color()> getter,
                          InlineFunction<void(const Color&)> setter, const Color& end,
                          float duration);

    // Transforms.
    static TweenHandle Move(Transform* transform, const glm::vec3& end, float duration);
    static TweenHandle LocalMove(Transform* transform, const glm::vec3& end, float duration);
    // One local axis; the other two stay free for other tweens or code.
    static TweenHandle LocalMoveX(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveY(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveZ(Transform* transform, float end, float duration);
    static TweenHandle Scale(Transform* transform, float uniformEnd, float duration);
    static TweenHandle Scale(Transform* transform, const glm::vec3& end, float duration);
    // Shakes the local position: `vibrato` random offsets over the duration, each at most
    // `strength` away, every one turned from the opposite of the previous by up to
    // `randomness` degrees; `snapping` rounds to whole units; `fadeOut` shrinks the
    // offsets towards the end. Ends exactly at the position it started from. The turning
    // points are drawn from the shared Random when the shake starts; easing does not apply.
    static TweenHandle ShakePosition(Transform* transform, float duration, float strength = 1.0f,
                                     int vibrato = 10, float randomness = 90.0f,
                                     bool snapping = false, bool fadeOut = true);

    // Material properties; `owner` is the object the material belongs to.
    static TweenHandle MaterialFloat(const Object* owner, Material* material, std::string property,
                                     float end, float duration);
    static TweenHandle MaterialColor(const Object* owner, Material* material, std::string property,
                                     const Color& end, float duration);

    // An empty sequence; null owner: it takes the owner of the first tween placed in it.
    static SequenceHandle Sequence(const Object* owner = nullptr);

    // Stops the tweens bound to or keyed by `target`; see TweenSystem::KillTarget.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
};

}  // namespace eng
