#pragma once
// The sound output as the engine drives it: voices that each play one clip at a gain,
// once or looping. The engine's audio sources keep the game-side playing state on the
// engine clock; a backend only renders what they ask for.
//
// A backend that outputs sound (OpenAL in window builds) uploads or copies the samples in
// SetClip; the data pointer is not kept after the call. `clip` names the clip for caching:
// the same live id always carries the same samples, and an id whose object is no longer
// live (ObjectTable::Lookup returns null) may have its cached buffer released.

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace eng {

using VoiceId = uint32_t;  // 0 names no voice
inline constexpr VoiceId kNoVoice = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual VoiceId CreateVoice() = 0;
    // Stops the voice and frees it; unknown ids are ignored.
    virtual void DestroyVoice(VoiceId voice) = 0;
    // `data` null: the voice has no clip (playing it ends at once).
    virtual void SetClip(VoiceId voice, ObjectId clip, const AudioClipData* data) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;  // 0..1
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // Starts the clip from its beginning (restarts a playing voice).
    virtual void Play(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Called once per engine frame with the game-time step.
    virtual void Step(float dt) = 0;
};

}  // namespace eng
