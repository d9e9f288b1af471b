#pragma once
// The field's background material: fades to a new colour at every level, using each colour
// of its list once per cycle.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace spinhole {

class Background : public eng::Component {
public:
    float fadeDuration = 5.0f;
    std::vector<eng::Color> colorList;      // set by the scene; at least one
    std::vector<eng::Color> canRandomList;  // not yet used in this cycle
    eng::Material* backgroundMat = nullptr;
    eng::TweenHandle colorTween;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RandomColor();
    eng::Color GetRandomColor();
    void InitRandomList();
};

}  // namespace spinhole
