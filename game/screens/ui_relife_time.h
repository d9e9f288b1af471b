#pragma once
// The countdown before a continued run resumes: shows 3, 2 and 1 a second apart (never 0),
// then calls the end callback set by the run controller and closes itself. Game time runs
// while the run is paused, so the waits run normally. Each continue gets a fresh instance.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UIRelifeTime : public UIBase {
public:
    // Set in the template.
    eng::Ref<eng::Text> timeText;
    // Seconds left in the countdown.
    int32_t leftTime = 3;

    // Starts the countdown; the first number shows at once.
    void OnOpen(const std::any& uiData) override;
    // Called once when the countdown ends; set right after the screen opens.
    void InitEndCb(std::function<void()> cb) { endCb = std::move(cb); }

protected:
    std::function<void()> endCb;

private:
    eng::Routine DecTime();
};

}  // namespace spinhole
