/*
 * Counts down in a coroutine started by OnOpen, then plays the final sound, runs the callback and
 * closes.
 */
#include "game/screens/ui_relife_time.h"

#include <string>

#include "game/audio/sound_cues.h"

namespace spinhole {

void UIRelifeTime::OnOpen(const std::any&) {
    StartCoroutine(DecTime());
}

eng::Routine UIRelifeTime::DecTime() {
    while (leftTime >= 1) {
        if (eng::Text* text = timeText.get()) text->text = std::to_string(leftTime);
        sound::Play(sound::kCountdownTick);
        // These waits let the opener set endCb after OnOpen: from 3, it is first read three
        // seconds later.
        co_await eng::WaitForSeconds{1.0f};
        --leftTime;
    }
    sound::Play(sound::kCountdownGo);
    if (endCb) {
        auto cb = std::move(endCb);  // once only
        endCb = nullptr;
        cb();
    }
    CloseUI();
}

}  // namespace spinhole
