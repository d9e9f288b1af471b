#include "apps/spinhole/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/window_app.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/content/stored_copy.h"
#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/replay/replay_viewer.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"

namespace spinhole::app {
namespace {

eng::Engine* pageEngine = nullptr;
eng::platform::WindowApp* pageWindow = nullptr;

// Every screen the game opens by name.
constexpr std::array<std::string_view, 11> kScreens = {
    "UIMain",    "UIGameView", "UIGameOver", "UIResurrection", "UIRelifeTime", "UIStop",
    "UISetting", "UISkin",     "UIHistory",  "UIMessage",      "UIGuide"};

// Centres of the screen's shown buttons, in page (CSS) pixels from the canvas' top left.
void AddButtons(const eng::Transform& node, nlohmann::json& out) {
    const eng::GameObject* object = node.gameObject();
    if (!object->activeInHierarchy()) return;
    if (object->GetComponent<eng::Button>()) {
        if (const auto* rect = object->GetComponent<eng::RectTransform>()) {
            const glm::vec2 at =
                pageWindow->letterbox().ReferenceToWindow(rect->screenRect().center());
            out[object->name()] = {at.x, at.y};
        }
    }
    for (const eng::Transform* child : node.children()) AddButtons(*child, out);
}

// Saves are written through the atomic path into the in-memory file system; the page
// copies the data folder to IndexedDB (coalescing writes that come while one copy runs).
void SyncSavedFile(const std::string& path) {
    EM_ASM(
        {
            if (Module.spinholeFileSaved) Module.spinholeFileSaved(UTF8ToString($0));
        },
        path.c_str());
}

}  // namespace

void AttachWebPage(eng::Engine& engine, eng::platform::WindowApp& window) {
    pageEngine = &engine;
    pageWindow = &window;
    eng::SetFileWrittenHook(&SyncSavedFile);
}

}  // namespace spinhole::app

// {"scene", "screens": [...], "score", "round", "paused", "best", "guide" (the open tutorial
// step, 0 for none), "buttons": {name: [x, y]}, "replay": {"watching", "passingWait", "mark"}}
// as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* spinhole_status() {
    using namespace spinhole;
    static std::string text;
    nlohmann::json status;
    status["scene"] = app::pageEngine ? app::pageEngine->scenes().activeSceneName() : "";
    status["screens"] = nlohmann::json::array();
    nlohmann::json buttons = nlohmann::json::object();
    if (UIManager::HasInstance()) {
        for (std::string_view name : app::kScreens) {
            UIBase* screen = UIManager::instance()->GetOpenUI(name);
            if (!screen) continue;
            status["screens"].push_back(name);
            app::AddButtons(*screen->gameObject()->transform(), buttons);
        }
    }
    status["buttons"] = std::move(buttons);
    const bool inRun = GameControl::HasInstance();
    status["score"] = inRun ? GameControl::instance()->gameData().score : 0;
    status["round"] = inRun ? GameControl::instance()->gameData().round : 0;
    status["paused"] = inRun && GameControl::instance()->inPause();
    int guide = 0;
    if (UIManager::HasInstance()) {
        const auto* overlay = dynamic_cast<const UIGuide*>(
            UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen));
        if (overlay && overlay->guideData())
            guide = static_cast<int>(overlay->guideData()->curId());
    }
    status["guide"] = guide;
    status["best"] =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().highScore : -1;
    const replay::ReplayViewer* viewer = replay::ReplayViewer::watching();
    status["replay"] = {{"watching", viewer != nullptr},
                        {"passingWait", viewer && viewer->passingWaitQuickly()},
                        {"mark", viewer ? viewer->mark() : std::string()}};
    status["renderScale"] = app::pageWindow ? app::pageWindow->renderScale() : 1.0f;
    text = status.dump();
    return text.c_str();
}

// The page, holding the storage's lock, hands over a save file that another tab stored since
// this tab's last exchange, and the file as this tab last exchanged it ("" for none). 0 when
// it cannot be merged now (a replay's engine, without the data folder, is running): the page
// then copies nothing and asks again later.
extern "C" EMSCRIPTEN_KEEPALIVE int spinhole_merge_stored(const char* name, const char* theirs,
                                                          const char* ancestor) {
    const eng::Engine* engine = eng::Engine::Current();
    if (!engine || engine->dataDir().empty()) return 0;
    spinhole::MergeStoredCopy(name, theirs, ancestor);
    return 1;
}

#else

namespace spinhole::app {
void AttachWebPage(eng::Engine&, eng::platform::WindowApp&) {}
}  // namespace spinhole::app

#endif
