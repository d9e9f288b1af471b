#pragma once
// How the end-of-run screens come in: over the moment a death is shown, the whole screen
// fades in (so the field stays readable behind it at first) and its panel grows to full size
// (only the fade with reduced motion). Drawn only: the buttons' press delay is separate.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

namespace spinhole {

struct PanelIntro {
    static constexpr float kStartScale = 0.88f;

    eng::Ref<eng::CanvasGroup> group;  // on the screen's root, set in the template
    eng::Ref<eng::GameObject> panel;

    // From transparent and small to whole over `seconds`.
    void Play(float seconds);
};

}  // namespace spinhole
