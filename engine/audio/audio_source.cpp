/*
 * Keeps a source's playing state on game time and mirrors its fields to a backend voice. Play and
 * each Advance go through Sync, which compares the fields with what the voice was last told and
 * forwards only differences. Advance decides by the clip's length when playing ends, without
 * asking the backend.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void AudioSource::EngineAttach() {
    system_ = &gameObject()->engine().audio();
    system_->Register(this);
}

void AudioSource::EngineDetach() {
    if (!system_) return;
    if (voice_ != kNoVoice) system_->backend().DestroyVoice(voice_);
    voice_ = kNoVoice;
    playing_ = false;
    system_->Unregister(this);
    system_ = nullptr;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (!system_) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source on " + gameObject()->name());
        return;
    }
    AudioBackend& backend = system_->backend();
    // The voice is made at the first Play and reused until EngineDetach, so a source that never
    // plays holds none.
    if (voice_ == kNoVoice) voice_ = backend.CreateVoice();
    Sync(backend);
    playing_ = true;
    time_ = 0.0f;
    backend.Play(voice_);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0.0f;
    if (system_ && voice_ != kNoVoice) system_->backend().Stop(voice_);
}

void AudioSource::Sync(AudioBackend& backend) {
    AudioClip* current = clip.get();
    const ObjectId id = current ? current->id() : ObjectId{};
    if (!(id == sentClip_)) {
        backend.SetClip(voice_, id, current ? &current->data() : nullptr);
        sentClip_ = id;
    }
    const auto unit = [](float v) { return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); };
    // NaN counts as 0. sentGain_ starts at -1, outside the clamped range, so the first Sync sends
    // the gain.
    const float gain = unit(volume) * unit(mixGain);
    if (gain != sentGain_) {
        backend.SetGain(voice_, gain);
        sentGain_ = gain;
    }
    if (loop != sentLoop_) {
        backend.SetLoop(voice_, loop);
        sentLoop_ = loop;
    }
}

void AudioSource::Advance(float dt, AudioBackend& backend) {
    if (!playing_) return;
    AudioClip* current = clip.get();
    // A clip changed while playing takes over from its start, as a fresh Play would.
    if (!(sentClip_ == (current ? current->id() : ObjectId{}))) {
        Sync(backend);
        time_ = 0.0f;
        backend.Play(voice_);
    } else {
        Sync(backend);
    }
    const float length = current ? current->length() : 0.0f;
    // Also ends a source whose clip is missing or unloaded, and keeps a zero length away from the
    // fmod below.
    if (length <= 0.0f) {
        Stop();
        return;
    }
    time_ += dt;
    // With a length of 2.0, a time of 1.9 and a step of 0.3 reach 2.2: a loop goes on at 0.2,
    // anything else stops.
    if (time_ < length) return;
    if (loop)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

}  // namespace eng
