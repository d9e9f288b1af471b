#pragma once
// The engine's audio: owns the backend and steps every registered audio source once per
// frame on game time. A null backend means the silent headless one.

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace eng {

class AudioSource;

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void Step(float dt);

    AudioBackend& backend() { return *backend_; }
    // Every registered source, alive or not, in registration order.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    // Called by AudioSource.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
};

}  // namespace eng
