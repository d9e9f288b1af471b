#pragma once
// Base of every screen component. A screen is opened and closed by name through UIManager;
// the full screen manager comes with the screens subsystem.

#include <any>
#include <string>

#include "engine/core/component.h"

namespace spinhole {

class UIBase : public eng::Component {
public:
    // The name under which the screen was last opened.
    std::string uiName;

    // Each time the screen is opened or re-opened, with the caller's data (may be empty).
    virtual void OnOpen(const std::any& /*uiData*/) {}
    // When the screen is closed, and just before a re-open.
    virtual void OnClose() {}
    // Asks the screen manager to close this screen; nothing without a manager.
    void CloseUI();
};

}  // namespace spinhole
