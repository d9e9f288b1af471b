/*
 * Forwards the screens' requests to the analytics, screen and scene managers. Without an analytics
 * manager the event is dropped, without a screen manager the result is null, and scene loading
 * goes straight to the engine.
 */
#include "game/screens/screen_services.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

void SendTKEvent(std::string_view eventId, const std::optional<TKEventParams>& param) {
    if (TalkDataManager::HasInstance())
        TalkDataManager::instance()->SendCustomEvent(eventId, param);
}

eng::GameObject* OpenScreen(std::string_view name, const std::any& uiData) {
    return UIManager::HasInstance() ? UIManager::instance()->OpenUI(name, uiData) : nullptr;
}

void LoadSceneAsync(std::string_view name) {
    eng::Engine::Get().scenes().LoadSceneAsync(name);
}

}  // namespace spinhole
