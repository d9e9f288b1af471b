#pragma once
// A component that plays one clip: volume, looping, play and stop, and the playing state.
//
// The playing state runs on the engine clock (game time), whatever the backend: a source
// that plays a non-looping clip reports playing until the clip's length has passed, a
// looping one until it is stopped. Fields take effect on the backend at the next audio step
// (or at Play). A source without a clip may be played but reports not playing after the
// next step, as does one whose clip is unloaded. Switching the object (or the component)
// off stops the source; switching it on again does not resume it.

#include "engine/assets/assets.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1.0f;  // clamped to 0..1 on output
    // The mixer's share on top of `volume` (a bus gain or ducking), kept apart so that fades
    // of `volume` and the mix do not overwrite each other; clamped to 0..1, multiplied in.
    float mixGain = 1.0f;
    bool loop = false;

    // Starts the clip from its beginning; a playing source restarts. On an object that is
    // switched off it logs a warning and does nothing.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip (wraps for a looping clip); 0 when not playing.
    float time() const { return playing_ ? time_ : 0.0f; }

    // Backend side.
    VoiceId voice() const { return voice_; }

protected:
    void EngineAttach() override;
    void EngineDetach() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    // One audio step: advances the clock, ends a finished clip, forwards changed fields.
    void Advance(float dt, AudioBackend& backend);
    void Sync(AudioBackend& backend);

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = kNoVoice;
    bool playing_ = false;
    float time_ = 0.0f;
    // What the backend voice was last told.
    ObjectId sentClip_;
    float sentGain_ = -1.0f;
    bool sentLoop_ = false;
};

}  // namespace eng
