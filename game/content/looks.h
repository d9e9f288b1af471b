#pragma once
// Material looks shared by the content builders.

#include "engine/render/material.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace spinhole {

// A lit surface of `color` glowing with `emission` ("_Color" and "_EmissionColor").
inline eng::Material LitLook(const eng::Color& color, const eng::Color& emission) {
    eng::Material m("Lit");
    m.SetColor("_Color", color);
    m.SetColor("_EmissionColor", emission);
    return m;
}

// The black hole's look: a dark core of `coreSize` across in a glowing ring ("Horizon") of
// `ringSize` across, on a new root object named "BlackHole".
eng::GameObject* BuildBlackHoleLook(eng::Engine& engine, float coreSize, float ringSize,
                                    float ringInnerRatio, int ringSegments);

}  // namespace spinhole
