#pragma once
// Settings for a whole subtree of screen elements: an alpha that multiplies the alpha of
// every graphic below (groups nest by multiplying), whether those graphics can be hit by
// the pointer, and whether the buttons below react.

#include "engine/core/component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;

    void SetAlpha(float value) { alpha = value; }
};

}  // namespace eng
