#include "game/screens/app_focus.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/engine_context.h"
#include "engine/tween/tweens.h"
#include "game/audio/audio_manager.h"
#include "game/gameplay/game_control.h"
#include "game/replay/replay_recorder.h"
#include "game/screens/ui_manager.h"
#include "game/telemetry/talk_data_manager.h"

namespace spinhole {
namespace {

// The music source muted for the background; empty while none is.
// The running engine's music source muted by a lost focus.
eng::Ref<eng::AudioSource>& MutedMusic() {
    struct Tag;
    return eng::PerEngine<Tag, eng::Ref<eng::AudioSource>>();
}

void PauseRunInPlay() {
    if (!GameControl::HasInstance()) return;
    GameControl& control = *GameControl::instance();
    if (!control.IsInGame() || control.inPause()) return;
    control.PauseGame();
    if (UIManager::HasInstance()) UIManager::instance()->OpenUI("UIStop");
}

void SetMusicMuted(bool muted) {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return;
    if (muted) {
        eng::AudioSource* music =
            AudioManager::HasInstance() ? AudioManager::instance()->currentMusicSource() : nullptr;
        if (!music) return;
        eng::Tweens::Kill(music);  // a fade-in would raise it again
        music->volume = 0.0f;
        MutedMusic() = music;
    } else {
        eng::AudioSource* music = MutedMusic().get();
        MutedMusic().reset();
        if (!music) return;
        music->volume = 1.0f;
    }
    // The engine may not step again before the app is away: hand the volume over now.
    engine->audio().Step(0.0f);
}

void FlushAnalytics() {
    if (TalkDataManager::HasInstance()) TalkDataManager::instance()->FlushEvents();
}

}  // namespace

void OnAppFocusChanged(bool focused) {
    replay::ReplayRecorder::NoteFocus(focused);
    if (focused) return;
    PauseRunInPlay();
    FlushAnalytics();
}

void OnAppBackgroundChanged(bool inBackground) {
    replay::ReplayRecorder::NoteBackground(inBackground);
    if (inBackground) {
        PauseRunInPlay();
        FlushAnalytics();
    }
    SetMusicMuted(inBackground);
}

}  // namespace spinhole
