#pragma once
// The screen manager: the one place that opens and closes screens by name. Its own scene
// object is the canvas area under which every screen is created, as the last child, so a
// new screen draws above the ones before it. OpenUI keeps at most one live instance per
// name (recorded in uiDict); OpenUIMore creates a fresh, untracked instance each time (short
// messages). There is no stack: each flow closes what it opened.
//
// The manager belongs to its scene: loading another scene destroys it with its screens and
// the next scene's manager starts empty. Virtual where tests of the callers watch the calls.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/foundation/mono_singleton.h"

namespace eng {
class RectTransform;
}

namespace spinhole {

class UIBase;

class UIManager : public MonoSingleton<UIManager> {
public:
    static constexpr std::string_view kUIFolder = "UI/";

    // Opens the screen of that name, reusing the open instance (OnClose, then OnOpen on it);
    // its scene object, or null when there is no template.
    virtual eng::GameObject* OpenUI(std::string_view panelPath, const std::any& uiData = {});
    // Always a fresh instance, not recorded; its scene object, or null.
    virtual eng::GameObject* OpenUIMore(std::string_view panelPath, const std::any& uiData = {});
    // Closes the recorded screen of that name; an empty or unknown name does nothing.
    virtual void CloseUI(std::string_view panelPath);
    // Closes the given instance, recorded or not; a recorded screen of the same name that
    // is another instance stays recorded and open.
    virtual void CloseUI(UIBase* uiBase);

    // The area that holds all screens (the manager's own rectangle).
    eng::RectTransform* GetCanvasRectTransform() const;

    // The open screen of that name: the recorded one, else the newest untracked instance
    // opened under it; null when none is open. For the simulator's presses and for tests.
    UIBase* GetOpenUI(std::string_view name) const;

    // Hands the back key to the newest open screen that takes it (UIBase::OnBackKey); false
    // when none does. Update calls it in each frame the key goes down.
    bool PressBack();

    // Hears ("open", name) just before every OnOpen (re-opens included) and ("close", name)
    // just before every close, and a "close" for each screen still open when the manager
    // goes with its scene (the simulator's trace); null: nobody.
    using ScreenObserver = std::function<void(std::string_view action, std::string_view name)>;
    static void SetScreenObserver(ScreenObserver observer) { observerSlot() = std::move(observer); }
    // Tells the observer ("show", name) of a passing mark that is not a screen (a new best).
    static void NoteMoment(std::string_view name) { Notify("show", name); }

    void Update() override;
    // RefreshTexts on every open screen, oldest first (after a switch of language).
    void RefreshTexts();

protected:
    void OnInit() override;
    void OnDestroyIns() override;

private:
    struct OpenScreen {
        eng::Ref<UIBase> screen;
        std::string name;
    };

    // Creates an instance of "UI/" + name under the manager; null (warned) without template.
    eng::GameObject* LoadUI(std::string_view panelPath);
    // LoadUI, then the UIBase of the new instance; null (warned) when it has none.
    UIBase* CreateScreen(std::string_view panelPath, eng::GameObject*& created);
    void Open(UIBase& screen, std::string_view name, const std::any& uiData);
    void Close(UIBase& screen);
    static void Notify(std::string_view action, std::string_view name);

    std::map<std::string, eng::Ref<UIBase>, std::less<>> uiDict;
    std::vector<OpenScreen> openScreens_;  // every open instance, recorded or not, by age

    int languageListener_ = 0;

    // Per engine: each running engine has its own.
    static ScreenObserver& observerSlot() {
        struct Tag;
        return eng::PerEngine<Tag, ScreenObserver>();
    }
};

}  // namespace spinhole
