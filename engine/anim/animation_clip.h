#pragma once
// An animation clip as data: named, with a length, a loop flag and keyframe tracks for the
// local position, the local scale, the alpha and the colour. Values between keys are
// interpolated linearly; before the first key and after the last the end keys hold.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace eng {

template <class T>
struct Keyframe {
    float time = 0;  // seconds from the clip's start
    T value{};
};

struct AnimationClip {
    std::string name;
    float length = 0;  // 0: up to the last key
    bool loop = false;
    std::vector<Keyframe<glm::vec3>> localPosition;
    std::vector<Keyframe<glm::vec3>> localScale;
    std::vector<Keyframe<float>> alpha;
    std::vector<Keyframe<Color>> color;

    // The length, or the time of the last key when no length is set.
    float Duration() const;
};

// Track sampling. An empty track has no value (callers skip it). Keys must be in time order.
glm::vec3 SampleTrack(const std::vector<Keyframe<glm::vec3>>& track, float time);
float SampleTrack(const std::vector<Keyframe<float>>& track, float time);
Color SampleTrack(const std::vector<Keyframe<Color>>& track, float time);

}  // namespace eng
