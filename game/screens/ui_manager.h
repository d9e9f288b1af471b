#pragma once
// The screen manager: opens and closes screens by name. For now only the entry points that
// game code calls, with empty bodies; the screens subsystem fills them in. Virtual so that
// tests can watch which screens a flow opens.

#include <any>
#include <string_view>

#include "engine/core/game_object.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class UIBase;

class UIManager : public MonoSingleton<UIManager> {
public:
    // Opens the screen of that name (reusing an open instance); its scene object, or null.
    virtual eng::GameObject* OpenUI(std::string_view panelPath, const std::any& uiData = {});
    // Always a fresh, untracked instance; its scene object, or null.
    virtual eng::GameObject* OpenUIMore(std::string_view panelPath, const std::any& uiData = {});
    // Closes the recorded screen of that name.
    virtual void CloseUI(std::string_view panelPath);
    // Closes the given screen instance, recorded or not.
    virtual void CloseUI(UIBase* uiBase);
};

}  // namespace spinhole
