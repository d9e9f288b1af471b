#include "game/screens/ui_base.h"

#include "game/screens/ui_manager.h"

namespace spinhole {

void UIBase::CloseUI() {
    if (UIManager::HasInstance()) UIManager::instance()->CloseUI(this);
}

}  // namespace spinhole
