/*
 * Brings a screen in by fading its canvas group while the panel scales up over the same time;
 * either part is skipped when its reference is empty.
 */
#include "game/screens/panel_intro.h"

#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/screens/reduced_motion.h"

namespace spinhole {

void PanelIntro::Play(float seconds) {
    if (eng::CanvasGroup* g = group.get()) {
        eng::Tweens::Kill(g);
        g->alpha = 0.0f;
        eng::UITweens::Fade(g, 1.0f, seconds).SetEase(eng::Ease::InQuad);
    }
    eng::GameObject* p = panel.get();
    if (!p) return;
    eng::Transform* t = p->transform();
    eng::Tweens::Kill(t);
    if (IsReducedMotion()) {
        // Full size is set outright, since a killed tween may have left the scale partway.
        t->SetLocalScale(glm::vec3(1.0f));
        return;
    }
    t->SetLocalScale(glm::vec3(kStartScale));
    eng::Tweens::Scale(t, 1.0f, seconds).SetEase(eng::Ease::OutBack);
}

}  // namespace spinhole
