#pragma once
// Base of every screen component. A screen is an object template under "UI/" carrying one
// UIBase; the screen manager opens and closes it by name.
//
// Lifecycle: created, then OnOpen(data); an OpenUI of a screen that is already open runs
// OnClose and then OnOpen again on the same instance, so subscriptions taken in OnOpen are
// released in OnClose. CloseUI runs OnClose, then the scene object is destroyed.
//
// Button handlers: each screen registers its public handlers by name in its constructor
// ("OnBtnPlayClick" -> its method). The templates bind their buttons through this table and
// the simulator presses them by name, so both go through the same call. Every screen has
// "CloseUI".
//
// The back key (Escape, a phone's back key) goes to the newest open screen: it runs the
// screen's back action if it has one and is otherwise ignored, unless the screen lets the key
// through to the screen beneath (short messages).

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace spinhole {

class UIBase : public eng::Component {
public:
    using ButtonHandler = std::function<void()>;

    UIBase();

    // The name under which the screen was last opened.
    std::string uiName;

    // Each time the screen is opened or re-opened, with the caller's data (may be empty).
    virtual void OnOpen(const std::any& /*uiData*/) {}
    // When the screen is closed, and just before a re-open.
    virtual void OnClose() {}
    // Writes again every text the screen formats itself (template texts of a language key
    // follow on their own); called by the screen manager on every open screen when the
    // language changes, and by screens from their OnOpen.
    virtual void RefreshTexts() {}
    // Asks the screen manager to close this screen; nothing without a manager.
    void CloseUI();

    // Calls the public handler registered under `name`; false when there is none.
    bool InvokeHandler(std::string_view name);
    bool HasHandler(std::string_view name) const;
    std::vector<std::string> HandlerNames() const;

    // The back key reached this screen: false when the screen lets it through.
    bool OnBackKey();

protected:
    void RegisterHandler(std::string name, ButtonHandler handler);
    // What the back key does on this screen (what its back, close or pause button does).
    void SetBackAction(ButtonHandler action) { backAction_ = std::move(action); }
    // The back key is not this screen's: it goes on to the screen beneath.
    void LetBackKeyThrough() { backPassesThrough_ = true; }
    // The screen's buttons ignore presses that begin within `seconds` (real time) from now,
    // and any press already under way: a player tapping away when the screen opens does not
    // press what appears under the finger.
    void IgnorePressesFor(double seconds);

private:
    std::map<std::string, ButtonHandler, std::less<>> handlers_;
    ButtonHandler backAction_;
    bool backPassesThrough_ = false;
};

// The text of an open-data value: a std::string, std::string_view or C string; empty
// otherwise.
std::string UIDataText(const std::any& uiData);

}  // namespace spinhole
