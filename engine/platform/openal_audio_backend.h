#pragma once
// Sound output through OpenAL Soft: each engine voice is an OpenAL source, each clip an
// OpenAL buffer uploaded once and shared by every voice that plays it. Sources are not
// positioned (the game's sound is not spatial).
//
// CreateAudioBackend() opens the default device; when there is none (or OpenAL cannot
// make a context) it logs one warning and returns the silent headless backend, so the
// game runs on without sound. ALSOFT_DRIVERS=null gives a silent device for CI.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace eng::platform {

std::unique_ptr<AudioBackend> CreateAudioBackend();

class OpenALAudioBackend final : public AudioBackend {
public:
    // Null when no device or context can be had.
    static std::unique_ptr<OpenALAudioBackend> Open();
    ~OpenALAudioBackend() override;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, ObjectId clip, const AudioClipData* data) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Step(float dt) override;

    int bufferCount() const { return static_cast<int>(buffers_.size()); }

private:
    struct Device;
    struct Voice {
        bool used = false;
        uint32_t source = 0;  // 0: OpenAL ran out of sources; the voice is silent
        ObjectId clip;
    };
    struct Buffer {
        ObjectId clip;
        uint32_t buffer = 0;
    };
    explicit OpenALAudioBackend(std::unique_ptr<Device> device);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    uint32_t BufferFor(ObjectId clip, const AudioClipData& data);
    void ReleaseUnloadedClips();

    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;  // voice id = index + 1
    std::vector<Buffer> buffers_;
};

}  // namespace eng::platform
