/*
 * Samples keyframe tracks and works out how long a clip lasts. The public overloads share one
 * template, which picks the two keys around a time and blends them with the Lerp for that value
 * type.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace eng {
namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

template <class T>
T Sample(const std::vector<Keyframe<T>>& track, float time) {
    if (track.empty()) return T{};
    if (time <= track.front().time) return track.front().value;
    if (time >= track.back().time) return track.back().value;
    // The first key after `time`; the one before it exists since time > front.time.
    auto next = std::upper_bound(track.begin(), track.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    // For keys at 1 and 3 and a time of 2, the span is 2 and the blend factor 0.5. Ordered keys
    // give a span above 0; this check keeps other spans out of the division.
    if (span <= 0.0f) return next->value;
    return Lerp(prev->value, next->value, (time - prev->time) / span);
}

template <class T>
float LastKeyTime(const std::vector<Keyframe<T>>& track) {
    return track.empty() ? 0.0f : track.back().time;
}

}  // namespace

float AnimationClip::Duration() const {
    // A set length wins even when keys lie beyond it, so those keys are not reached.
    if (length > 0.0f) return length;
    return std::max({LastKeyTime(localPosition), LastKeyTime(localScale), LastKeyTime(alpha),
                     LastKeyTime(color)});
}

glm::vec3 SampleTrack(const std::vector<Keyframe<glm::vec3>>& track, float time) {
    return Sample(track, time);
}
float SampleTrack(const std::vector<Keyframe<float>>& track, float time) {
    return Sample(track, time);
}
Color SampleTrack(const std::vector<Keyframe<Color>>& track, float time) {
    return Sample(track, time);
}

}  // namespace eng
