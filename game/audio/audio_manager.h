#pragma once
// Music and sound effects. For now only the entry points that game code calls, with empty
// bodies; the audio subsystem fills them in. Virtual so that tests can watch the calls.

#include <string_view>

#include "game/foundation/mono_singleton.h"

namespace spinhole {

class AudioManager : public MonoSingleton<AudioManager> {
public:
    // Plays the music at `path` (under "Audio/"); `force` restarts music that already plays.
    virtual void PlayMusic(std::string_view path, bool fadeIn, bool force);
    // Plays an effect; its handle, or -1 when effects are off.
    virtual int PlayEffect(std::string_view path, bool loop = false);
};

}  // namespace spinhole
