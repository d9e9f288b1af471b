#include "game/audio/audio_manager.h"

namespace spinhole {

void AudioManager::PlayMusic(std::string_view /*path*/, bool /*fadeIn*/, bool /*force*/) {}
int AudioManager::PlayEffect(std::string_view /*path*/, bool /*loop*/) {
    return -1;
}

}  // namespace spinhole
