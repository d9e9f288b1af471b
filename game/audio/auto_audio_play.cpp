#include "game/audio/auto_audio_play.h"

#include "game/audio/audio_manager.h"

namespace spinhole {

void AutoAudioPlay::OnEnable() {
    if (audioPath.empty() || !AudioManager::HasInstance()) return;
    audioIdx_ = AudioManager::instance()->PlayEffect(audioPath, isLoop);
}

// The handle keeps its value; the next enabling overwrites it.
void AutoAudioPlay::OnDisable() {
    if (!stopOnDisable || audioIdx_ == -1 || !AudioManager::HasInstance()) return;
    AudioManager::instance()->StopEffect(audioIdx_);
}

}  // namespace spinhole
