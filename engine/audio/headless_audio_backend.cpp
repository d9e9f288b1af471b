/*
 * Models voices as time counters in a vector. Calls that name a voice go through Find, which turns
 * the zero id, ids out of range and freed slots into null, so such calls change nothing and
 * queries answer false or zero. Play rewinds a voice and starts it if it has something to time,
 * and Step then carries it forward until it ends or wraps.
 */
#include "engine/audio/headless_audio_backend.h"

namespace eng {

VoiceId HeadlessAudioBackend::CreateVoice() {
    // The lowest free slot is taken first: with ids 1 and 3 in use, the new voice gets 2. An id
    // kept after DestroyVoice may therefore come to name a different voice.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].used) {
            voices_[i] = Voice{};
            voices_[i].used = true;
            return static_cast<VoiceId>(i + 1);
        }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<VoiceId>(voices_.size());
}

HeadlessAudioBackend::Voice* HeadlessAudioBackend::Find(VoiceId voice) {
    if (voice == kNoVoice || voice > voices_.size() || !voices_[voice - 1].used) return nullptr;
    return &voices_[voice - 1];
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::Find(VoiceId voice) const {
    // The cast only shares the lookup; the other Find modifies nothing.
    return const_cast<HeadlessAudioBackend*>(this)->Find(voice);
}

void HeadlessAudioBackend::DestroyVoice(VoiceId voice) {
    // Resetting also clears the used flag, which is what frees the slot for CreateVoice.
    if (Voice* v = Find(voice)) *v = Voice{};
}

void HeadlessAudioBackend::SetClip(VoiceId voice, ObjectId /*clip*/, const AudioClipData* data) {
    if (Voice* v = Find(voice)) {
        v->hasClip = data != nullptr;
        v->duration = data ? data->duration() : 0.0f;
    }
}

void HeadlessAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = gain;
}

void HeadlessAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

void HeadlessAudioBackend::Play(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        // With no clip or a zero duration the voice stays stopped.
        v->playing = v->hasClip && v->duration > 0.0f;
        v->time = 0.0f;
    }
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->playing = false;
        v->time = 0.0f;
    }
}

bool HeadlessAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

void HeadlessAudioBackend::Step(float dt) {
    for (Voice& v : voices_) {
        if (!v.used || !v.playing) continue;
        v.time += dt;
        if (v.time < v.duration) continue;
        // One step may cross several loops: time 5 in a 2 second clip drops to 3, then to 1.
        if (v.loop) {
            while (v.time >= v.duration) v.time -= v.duration;
        } else {
            // The time field keeps its last value here, but Time reports 0 once the voice is not
            // playing.
            v.playing = false;
        }
    }
}

float HeadlessAudioBackend::Gain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

float HeadlessAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing ? v->time : 0.0f;
}

int HeadlessAudioBackend::liveVoiceCount() const {
    int count = 0;
    for (const Voice& v : voices_) count += v.used ? 1 : 0;
    return count;
}

}  // namespace eng
