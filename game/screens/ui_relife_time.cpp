/*
 * Counts leftTime down in a coroutine: from 3, the numbers appear at 0, 1 and 2 seconds, and the
 * callback and then the close follow at 3.
 */
#include "game/screens/ui_relife_time.h"

#include <string>

namespace spinhole {

void UIRelifeTime::OnOpen(const std::any&) {
    StartCoroutine(DecTime());
}

eng::Routine UIRelifeTime::DecTime() {
    while (leftTime >= 1) {
        if (eng::Text* text = timeText.get()) text->text = std::to_string(leftTime);
        co_await eng::WaitForSeconds{1.0f};
        --leftTime;
    }
    if (endCb) {
        auto cb = std::move(endCb);  // once only
        endCb = nullptr;
        cb();
    }
    CloseUI();
}

}  // namespace spinhole
