#pragma once
// A stand-in playing field built from engine components only, for the renderer's test
// (platform_tests) and its benchmark (bench/render_bench), which compile it in; no
// production library holds it: a camera looking down, a background disc, the black hole
// with its ring, field balls in rings with glow colours, a player ball with a trail, a
// particle effect, floating texts and a screen overlay with a score text and a button.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace eng::platform {

struct SampleFieldOptions {
    int balls = 60;
    bool effects = true;  // particles, trail, floating texts
    bool overlay = true;  // the screen texts and button
};

struct SampleField {
    GameObject* camera = nullptr;
    GameObject* player = nullptr;
    GameObject* hole = nullptr;
    std::vector<GameObject*> balls;
    Color playerColor;
};

SampleField BuildSampleField(Engine& engine, const SampleFieldOptions& options = {});

}  // namespace eng::platform
