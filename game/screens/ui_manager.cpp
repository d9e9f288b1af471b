/*
 * Opens, finds and closes screens, keeping two records of them: uiDict, which holds one instance
 * per name for OpenUI, and openScreens_, which lists open instances by age for the back key, the
 * language refresh and lookups. A new screen goes from template to instance to UIBase component,
 * then through Open, which lists it, tells the observer and calls OnOpen. Closing takes the screen
 * out of both records before its OnClose runs, and its object is destroyed last.
 */
#include "game/screens/ui_manager.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/texts.h"
#include "game/screens/ui_base.h"

namespace spinhole {

eng::GameObject* UIManager::OpenUI(std::string_view panelPath, const std::any& uiData) {
    if (auto it = uiDict.find(panelPath); it != uiDict.end()) {
        if (UIBase* open = it->second.get()) {
            Notify("close", panelPath);
            open->OnClose();
            Open(*open, panelPath, uiData);
            return open->gameObject();
        }
        uiDict.erase(it);  // destroyed behind the manager's back: open a fresh one
    }
    eng::GameObject* created = nullptr;
    UIBase* screen = CreateScreen(panelPath, created);
    // A template without a UIBase still leaves its object under the canvas, and the caller
    // receives that object. A null result therefore means that nothing was created.
    if (!screen) return created;
    Open(*screen, panelPath, uiData);  // OnOpen runs before the screen is recorded
    // Until this line, closing by name finds nothing, though GetOpenUI already sees the screen
    // through openScreens_.
    uiDict[std::string(panelPath)] = screen;
    return created;
}

eng::GameObject* UIManager::OpenUIMore(std::string_view panelPath, const std::any& uiData) {
    eng::GameObject* created = nullptr;
    UIBase* screen = CreateScreen(panelPath, created);
    if (screen) Open(*screen, panelPath, uiData);
    return created;
}

void UIManager::CloseUI(std::string_view panelPath) {
    if (panelPath.empty()) return;
    auto it = uiDict.find(panelPath);
    if (it == uiDict.end()) return;
    UIBase* screen = it->second.get();
    // Erased before Close, so that an OnClose which opens the same name gets a fresh instance and
    // not the one about to be destroyed.
    uiDict.erase(it);
    if (screen) Close(*screen);
}

void UIManager::CloseUI(UIBase* uiBase) {
    // A screen already destroyed has been closed before.
    if (!eng::IsLive(uiBase)) return;
    // An instance from OpenUIMore can share its name with a recorded screen, so the entry is
    // erased only if it holds this very instance.
    if (auto it = uiDict.find(uiBase->uiName); it != uiDict.end() && it->second == uiBase) {
        uiDict.erase(it);
    } else {
        // Finds an instance recorded under a name other than its present uiName. For an untracked
        // one the search comes up empty, and it is closed all the same.
        auto same = std::find_if(uiDict.begin(), uiDict.end(),
                                 [uiBase](const auto& entry) { return entry.second == uiBase; });
        if (same != uiDict.end()) uiDict.erase(same);
    }
    Close(*uiBase);
}

eng::RectTransform* UIManager::GetCanvasRectTransform() const {
    return GetComponent<eng::RectTransform>();
}

UIBase* UIManager::GetOpenUI(std::string_view name) const {
    if (auto it = uiDict.find(name); it != uiDict.end())
        if (UIBase* recorded = it->second.get()) return recorded;
    for (auto it = openScreens_.rbegin(); it != openScreens_.rend(); ++it)
        if (it->name == name)
            if (UIBase* screen = it->screen.get()) return screen;
    return nullptr;
}

void UIManager::Update() {
    if (eng::InputState::GetKeyDown(eng::Key::Escape)) PressBack();
}

bool UIManager::PressBack() {
    // A back action opens and closes screens: walk a copy, newest first.
    const std::vector<OpenScreen> open = openScreens_;
    // The copied entries hold Refs, so a screen destroyed during the walk reads as null and is
    // passed over. Stopping at the first taker makes one press act on one screen.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (UIBase* screen = it->screen.get(); screen && screen->OnBackKey()) return true;
    return false;
}

void UIManager::OnInit() {
    languageListener_ = Texts::AddLanguageListener([this] { RefreshTexts(); });
}

void UIManager::RefreshTexts() {
    // A copy again, since a screen's RefreshTexts may open or close others and so change
    // openScreens_ under the loop.
    std::vector<eng::Ref<UIBase>> open;
    for (const OpenScreen& screen : openScreens_) open.push_back(screen.screen);
    for (const auto& screen : open)
        if (UIBase* live = screen.get()) live->RefreshTexts();
}

void UIManager::OnDestroyIns() {
    // The listener captures this, so it must be removed before the manager is gone.
    Texts::RemoveLanguageListener(languageListener_);
    // Tells just the observer; the screens' own OnClose is not called on this path.
    for (const OpenScreen& open : openScreens_) Notify("close", open.name);
    openScreens_.clear();
    uiDict.clear();
}

eng::GameObject* UIManager::LoadUI(std::string_view panelPath) {
    const std::string path = std::string(kUIFolder) + std::string(panelPath);
    auto* source = eng::Resources::Load<eng::Template>(path);
    if (!source) {
        eng::Log::Warning("不存在 UI 预制体 PanelPath: " + std::string(panelPath));
        return nullptr;
    }
    return eng::Engine::Get().Instantiate(*source, transform());
}

UIBase* UIManager::CreateScreen(std::string_view panelPath, eng::GameObject*& created) {
    created = LoadUI(panelPath);
    if (!created) return nullptr;
    auto* screen = created->GetComponent<UIBase>();
    if (!screen) eng::Log::Warning("不存在 UIBase 组件 PanelPath: " + std::string(panelPath));
    return screen;
}

void UIManager::Open(UIBase& screen, std::string_view name, const std::any& uiData) {
    screen.uiName = std::string(name);
    // A reopened screen is already listed and keeps its old place, so it does not become the
    // newest for the back key.
    const bool listed = std::any_of(openScreens_.begin(), openScreens_.end(),
                                    [&screen](const OpenScreen& o) { return o.screen == &screen; });
    if (!listed) openScreens_.push_back({&screen, std::string(name)});
    Notify("open", name);
    screen.OnOpen(uiData);
}

void UIManager::Close(UIBase& screen) {
    std::string name = screen.uiName;
    // Also sweeps out entries whose screen has already been destroyed; those get no "close" notice
    // here.
    std::erase_if(openScreens_,
                  [&screen](const OpenScreen& o) { return o.screen == &screen || !o.screen; });
    Notify("close", name);
    screen.OnClose();
    eng::Engine::Get().Destroy(screen.gameObject());
}

void UIManager::Notify(std::string_view action, std::string_view name) {
    if (observerSlot()) observerSlot()(action, name);
}

}  // namespace spinhole
