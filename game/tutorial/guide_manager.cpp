#include "game/tutorial/guide_manager.h"

namespace spinhole {

bool GuideManager::HasGuide() {
    return false;
}
void GuideManager::CheckGuide(GuideId /*idEnum*/) {}

}  // namespace spinhole
