#pragma once
// The countdown shown before a continued run resumes. For now only the end callback that the
// run controller sets; the countdown itself comes with the screens subsystem.

#include <functional>
#include <utility>

#include "game/screens/ui_base.h"

namespace spinhole {

class UIRelifeTime : public UIBase {
public:
    // Called once when the countdown ends.
    void InitEndCb(std::function<void()> cb) { endCb = std::move(cb); }

protected:
    std::function<void()> endCb;
};

}  // namespace spinhole
