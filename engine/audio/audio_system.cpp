/*
 * Steps the backend and the registered sources together, falling back to the headless backend when
 * given none. Sources add and remove themselves as they attach and detach; the list does not own
 * them.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // Sources normally detach with their objects first; any left lose their voices here.
    for (AudioSource* source : sources_) {
        if (source->voice_ != kNoVoice) backend_->DestroyVoice(source->voice_);
        source->voice_ = kNoVoice;
        // A source that detaches later finds no system and returns early, so it does not reach
        // into this destroyed one.
        source->system_ = nullptr;
    }
}

void AudioSystem::Register(AudioSource* source) {
    sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioSystem::Step(float dt) {
    // The backend moves first, so a voice restarted by Advance below is not stepped until the next
    // frame.
    backend_->Step(dt);
    for (AudioSource* source : sources_) source->Advance(dt, *backend_);
}

}  // namespace eng
