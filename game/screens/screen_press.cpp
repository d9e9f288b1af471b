/*
 * Finds an open screen by name and runs one of its registered handlers, telling the engine's
 * single observer slot about it first.
 */
#include "game/screens/screen_press.h"

#include "engine/core/engine_context.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"

namespace spinhole {
namespace {

ScreenPressObserver& Observer() {  // the running engine's
    struct Tag;
    return eng::PerEngine<Tag, ScreenPressObserver>();
}

}  // namespace

bool PressOpenScreen(std::string_view screen, std::string_view handler) {
    UIBase* open = UIManager::HasInstance() ? UIManager::instance()->GetOpenUI(screen) : nullptr;
    if (!open || !open->HasHandler(handler)) return false;
    // Comes after the checks, so a refused press is not reported, and before the handler, which
    // may close the screen.
    if (Observer()) Observer()(screen, handler);
    return open->InvokeHandler(handler);
}

void SetScreenPressObserver(ScreenPressObserver observer) {
    Observer() = std::move(observer);
}

}  // namespace spinhole
