#include "game/screens/ui_manager.h"

namespace spinhole {

eng::GameObject* UIManager::OpenUI(std::string_view /*panelPath*/, const std::any& /*uiData*/) {
    return nullptr;
}
eng::GameObject* UIManager::OpenUIMore(std::string_view /*panelPath*/, const std::any& /*uiData*/) {
    return nullptr;
}
void UIManager::CloseUI(std::string_view /*panelPath*/) {}
void UIManager::CloseUI(UIBase* /*uiBase*/) {}

}  // namespace spinhole
