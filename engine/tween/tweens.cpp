/*
 * Turns tween requests into calls on the current TweenSystem. Each value is reduced to a getter
 * and setter over glm::vec4, so floats, vectors and colours share one path into CreateTween or
 * CreateShake, together with an owner and a key pointer. Creating calls log an error when there is
 * no system; in that case, or given a null transform, null material or empty callback, they return
 * a default handle. The lambdas hold raw transform and material pointers, so those objects must be
 * alive whenever an accessor runs. The kill and count calls treat a missing system as nothing to
 * do.
 */
#include "engine/tween/tweens.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace eng {
namespace {

// Used by the calls that create something. The null is still returned after logging, so each
// caller has to check it before use.
TweenSystem* System() {
    TweenSystem* system = TweenSystem::Current();
    if (!system) Log::Error("tween requested with no engine running");
    return system;
}

using Accessor = TweenSystem::Accessor;

// w is 0 in both the value read and the end value, and the setters drop it again through
// glm::vec3(v).
glm::vec4 FromVec3(const glm::vec3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
glm::vec4 FromColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// Shared path for transform tweens: the owner is the transform's game object and the key is the
// transform itself. Callers build the accessor before the null check here, which works because the
// lambdas only capture the pointer and do not read through it until called.
TweenHandle TransformTween(Transform* transform, Accessor accessor, const glm::vec4& end,
                           float duration) {
    TweenSystem* system = System();
    if (!system || !transform) return {};
    return system->CreateTween(transform->gameObject(), transform, std::move(accessor), end,
                               duration);
}

template <int Axis>
TweenHandle LocalAxis(Transform* transform, float end, float duration) {
    // glm::vec4(float) puts the value in all four components, for the value read and for the end,
    // and the setter takes back x alone. Axis therefore indexes the position, not the vec4.
    return TransformTween(transform,
                          {[transform] { return glm::vec4(transform->localPosition()[Axis]); },
                           [transform](const glm::vec4& v) {
                               // Reads the position afresh on each write and replaces one
                               // component. If LocalMoveX writes 5 after other code has set y to
                               // 3, the result keeps y at 3; a position captured once would put
                               // back an old y and z.
                               glm::vec3 p = transform->localPosition();
                               p[Axis] = v.x;
                               transform->SetLocalPosition(p);
                           }},
                          glm::vec4(end), duration);
}

}  // namespace

// The key is null, so the tween can be found through its owner but not through the value it
// drives.
TweenHandle Tweens::To(const Object* owner, InlineFunction<float()> getter,
                       InlineFunction<void(float)> setter, float end, float duration) {
    TweenSystem* system = System();
    if (!system || !getter || !setter) return {};
    // Moving the callables into the lambdas ties their captured state to the accessor, not to this
    // call's parameters.
    return system->CreateTween(owner, nullptr,
                               {[get = std::move(getter)] { return glm::vec4(get()); },
                                [set = std::move(setter)](const glm::vec4& v) { set(v.x); }},
                               glm::vec4(end), duration);
}

TweenHandle Tweens::To(const Object* owner, InlineFunction<glm::vec3()> getter,
                       InlineFunction<void(const glm::vec3&)> setter, const glm::vec3& end,
                       float duration) {
    TweenSystem* system = System();
    if (!system || !getter || !setter) return {};
    return system->CreateTween(
        owner, nullptr,
        {[get = std::move(getter)] { return FromVec3(get()); },
         [set = std::move(setter)](const glm::vec4& v) { set(glm::vec3(v)); }},
        FromVec3(end), duration);
}

// The channels travel as r, g, b, a in x, y, z, w, so alpha is tweened too. To change only the
// hue, pass the current alpha in `end`.
TweenHandle Tweens::To(const Object* owner, InlineFunction<Color()> getter,
                       InlineFunction<void(const Color&)> setter, const Color& end,
                       float duration) {
    TweenSystem* system = System();
    if (!system || !getter || !setter) return {};
    return system->CreateTween(owner, nullptr,
                               {[get = std::move(getter)] { return FromColor(get()); },
                                [set = std::move(setter)](const glm::vec4& v) { set(ToColor(v)); }},
                               FromColor(end), duration);
}

// Reads and writes position(), so `end` must be in that space; LocalMove and the axis tweens use
// localPosition().
TweenHandle Tweens::Move(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween(
        transform,
        {[transform] { return FromVec3(transform->position()); },
         [transform](const glm::vec4& v) { transform->SetPosition(glm::vec3(v)); }},
        FromVec3(end), duration);
}

TweenHandle Tweens::LocalMove(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween(
        transform,
        {[transform] { return FromVec3(transform->localPosition()); },
         [transform](const glm::vec4& v) { transform->SetLocalPosition(glm::vec3(v)); }},
        FromVec3(end), duration);
}

TweenHandle Tweens::LocalMoveX(Transform* transform, float end, float duration) {
    return LocalAxis<0>(transform, end, duration);
}
TweenHandle Tweens::LocalMoveY(Transform* transform, float end, float duration) {
    return LocalAxis<1>(transform, end, duration);
}
TweenHandle Tweens::LocalMoveZ(Transform* transform, float end, float duration) {
    return LocalAxis<2>(transform, end, duration);
}

TweenHandle Tweens::Scale(Transform* transform, float uniformEnd, float duration) {
    return Scale(transform, glm::vec3(uniformEnd), duration);
}

TweenHandle Tweens::Scale(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween(
        transform,
        {[transform] { return FromVec3(transform->localScale()); },
         [transform](const glm::vec4& v) { transform->SetLocalScale(glm::vec3(v)); }},
        FromVec3(end), duration);
}

// Repeats the checks of TransformTween because that helper leads to CreateTween, which needs an
// end value; a shake has none.
TweenHandle Tweens::ShakePosition(Transform* transform, float duration, float strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    TweenSystem* system = System();
    if (!system || !transform) return {};
    return system->CreateShake(
        transform->gameObject(), transform,
        {[transform] { return FromVec3(transform->localPosition()); },
         [transform](const glm::vec4& v) { transform->SetLocalPosition(glm::vec3(v)); }},
        duration, strength, vibrato, randomness, snapping, fadeOut);
}

// Each lambda holds its own copy of the property name, so the name outlives this call. The
// material is the key, so killing by material covers tweens on any of its properties.
TweenHandle Tweens::MaterialFloat(const Object* owner, Material* material, std::string property,
                                  float end, float duration) {
    TweenSystem* system = System();
    if (!system || !material) return {};
    return system->CreateTween(
        owner, material,
        {[material, property] { return glm::vec4(material->GetFloat(property)); },
         [material, property](const glm::vec4& v) { material->SetFloat(property, v.x); }},
        glm::vec4(end), duration);
}

TweenHandle Tweens::MaterialColor(const Object* owner, Material* material, std::string property,
                                  const Color& end, float duration) {
    TweenSystem* system = System();
    if (!system || !material) return {};
    return system->CreateTween(
        owner, material,
        {[material, property] { return FromColor(material->GetColor(property)); },
         [material, property](const glm::vec4& v) { material->SetColor(property, ToColor(v)); }},
        FromColor(end), duration);
}

SequenceHandle Tweens::Sequence(const Object* owner) {
    TweenSystem* system = System();
    return system ? system->CreateSequence(owner) : SequenceHandle();
}

// Asks for the system directly and returns 0 without logging, so cleanup code need not check for a
// running engine.
int Tweens::Kill(const Object* target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillTarget(target, complete) : 0;
}

// Chosen for pointers that do not convert to Object. For a class known to derive from Object, C++
// prefers the other overload; if the class is only forward-declared at the call, this one is taken
// instead.
int Tweens::Kill(const void* target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillTarget(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillAll(complete) : 0;
}

// Zero means either no active tweens or no engine.
int Tweens::ActiveCount() {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->ActiveCount() : 0;
}

}  // namespace eng
