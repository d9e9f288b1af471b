#include "game/screens/start_scene.h"

#include "engine/core/time.h"
#include "game/audio/audio_manager.h"
#include "game/foundation/game_events.h"
#include "game/screens/reduced_motion.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

void StartScene::Awake() {
    eng::Application::SetTargetFrameRate(eng::Application::refreshRate());
    ApplyReducedMotion();  // the stored setting reaches the camera from launch on
}

void StartScene::Start() {
    if (UIManager::HasInstance()) UIManager::instance()->OpenUI("UIMain");
    SetTitleActive(true);
    // Without force: coming back from a run while this track plays does not restart it.
    if (AudioManager::HasInstance()) AudioManager::instance()->PlayMusic(kMenuMusic, true, false);
    if (!GameEvents::HasInstance()) return;
    GameEvents& events = *GameEvents::instance();
    events.AddEvent(GameEventType::ShowSkinBall, {this, &StartScene::OnShowSkinBall});
    events.AddEvent(GameEventType::HideSkinBall, {this, &StartScene::OnHideSkinBall});
}

void StartScene::OnShowSkinBall() {
    SetTitleActive(false);
}

void StartScene::OnHideSkinBall() {
    SetTitleActive(true);
}

void StartScene::SetTitleActive(bool active) {
    if (eng::GameObject* title = titleGo.get()) title->SetActive(active);
}

}  // namespace spinhole
