#pragma once
// Sound output through OpenAL Soft: each engine voice is an OpenAL source. A decoded clip is
// an OpenAL buffer uploaded once and shared by every voice that plays it; an encoded clip is
// streamed: each voice decodes it a piece at a time into a few buffers of its own, queued on
// its source and refilled as they play out (one piece per voice per engine frame at most), so
// no frame pays for decoding a whole track. Sources are not positioned (the game's sound is
// not spatial).
//
// CreateAudioBackend() opens the default device; when there is none (or OpenAL cannot
// make a context) it logs one warning and returns the silent headless backend, so the
// game runs on without sound. ALSOFT_DRIVERS=null gives a silent device for CI.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/audio_stream.h"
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
    // Frames of streamed clips decoded so far, by every voice.
    int64_t streamedFrames() const { return streamedFrames_; }

    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamFrames = 4096;  // one piece: 93 ms at 44.1 kHz

private:
    struct Device;
    struct Voice {
        bool used = false;
        uint32_t source = 0;  // 0: OpenAL ran out of sources; the voice is silent
        ObjectId clip;
        // An encoded clip, streamed through buffers of the voice's own.
        std::unique_ptr<AudioStream> stream;
        std::array<uint32_t, kStreamBuffers> streamBuffers{};  // made on the first stream
        std::array<uint32_t, kStreamBuffers> idleBuffers{};    // those not queued
        int idleCount = 0;
        bool loop = false;
        bool playing = false;  // started and not yet played out
        bool streamEnded = false;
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
    void DetachStream(Voice& v);
    bool QueuePiece(Voice& v);
    void StepStream(Voice& v);

    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;  // voice id = index + 1
    std::vector<Buffer> buffers_;
    std::vector<int16_t> piece_;  // decoding scratch, one piece of stereo
    int64_t streamedFrames_ = 0;
};

}  // namespace eng::platform
