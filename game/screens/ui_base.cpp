/*
 * Holds what screens share: a table of named handlers, the back-key decision, a delay on button
 * presses and the reading of open data. Derived constructors fill the table, and buttons or
 * scripts then run entries by name. Closing goes through the screen manager.
 */
#include "game/screens/ui_base.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

UIBase::UIBase() {
    RegisterHandler("CloseUI", [this] { CloseUI(); });
}

void UIBase::CloseUI() {
    if (UIManager::HasInstance()) UIManager::instance()->CloseUI(this);
}

bool UIBase::InvokeHandler(std::string_view name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    it->second();
    return true;
}

bool UIBase::HasHandler(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

std::vector<std::string> UIBase::HandlerNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

bool UIBase::OnBackKey() {
    // Letting the key through wins over a back action; with neither set, the key is still
    // consumed.
    if (backPassesThrough_) return false;
    if (backAction_) backAction_();
    return true;
}

void UIBase::IgnorePressesFor(double seconds) {
    // The deadline is absolute: opened at 12.0 s with a 0.5 s delay, buttons react from 12.5 s.
    // Inactive buttons are included in case they are shown before then.
    const double until = eng::Engine::Get().time().realtimeSinceStartup + seconds;
    std::vector<eng::Button*> buttons;
    gameObject()->GetComponentsInChildren(buttons, /*includeInactive=*/true);
    for (eng::Button* button : buttons) button->IgnorePressesUntil(until);
}

void UIBase::RegisterHandler(std::string name, ButtonHandler handler) {
    // Registering a name again replaces its handler, so a derived screen can override "CloseUI".
    handlers_[std::move(name)] = std::move(handler);
}

std::string UIDataText(const std::any& uiData) {
    if (const auto* s = std::any_cast<std::string>(&uiData)) return *s;
    if (const auto* v = std::any_cast<std::string_view>(&uiData)) return std::string(*v);
    // A null C string gives empty text, as constructing a std::string from null is undefined.
    if (const auto* c = std::any_cast<const char*>(&uiData)) return *c ? *c : "";
    return {};
}

}  // namespace spinhole
