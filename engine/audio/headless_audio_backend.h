#pragma once
// The silent backend of tests and headless runs: voices play nothing but keep time, so a
// non-looping voice stops once its clip's duration has passed and a looping one plays on.

#include <vector>

#include "engine/audio/audio_backend.h"

namespace eng {

class HeadlessAudioBackend final : public AudioBackend {
public:
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, ObjectId clip, const AudioClipData* data) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Step(float dt) override;

    // For tests: what a voice was last told.
    float Gain(VoiceId voice) const;
    float Time(VoiceId voice) const;  // seconds since Play
    int liveVoiceCount() const;

private:
    struct Voice {
        bool used = false;
        bool hasClip = false;
        bool loop = false;
        bool playing = false;
        float duration = 0.0f;
        float gain = 1.0f;
        float time = 0.0f;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::vector<Voice> voices_;  // voice id = index + 1
};

}  // namespace eng
