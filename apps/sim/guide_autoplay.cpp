/*
 * Answers each call from the tutorial screen that is open at that moment. It remembers which
 * screen object it saw last and since when, because the timed answer depends on both.
 */
#include "apps/sim/guide_autoplay.h"

#include "engine/core/engine.h"
#include "game/gameplay/game_control.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"

namespace spinhole::sim {

std::optional<bool> GuideAutoplay::Touch(eng::Engine& engine, bool touching) {
    UIBase* open = UIManager::HasInstance()
                       ? UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen)
                       : nullptr;
    auto* guide = dynamic_cast<UIGuide*>(open);
    if (!guide || !guide->guideData()) {
        shown_ = nullptr;
        return std::nullopt;
    }
    const double now = engine.time().time;
    // The clock restarts for a different screen object, or for the same one after a call that
    // found none.
    if (shown_.get() != guide) {
        shown_ = guide;
        shownSince_ = now;
    }
    if (guide->guideData()->curId() == GuideId::TouchAndSpinBall) {
        const bool paused = GameControl::HasInstance() && GameControl::instance()->inPause();
        return !(touching && paused);
    }
    return now - shownSince_ >= kReadSeconds;
}

}  // namespace spinhole::sim
