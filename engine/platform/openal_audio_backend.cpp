#include "engine/platform/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/headless_audio_backend.h"
#include "engine/core/log.h"

namespace eng::platform {

// Owns the device and its context. A context has to be made non-current before it is destroyed,
// and a device cannot be closed while it still has contexts, hence the order in the destructor.
// Either pointer may be null after a failed Open.
struct OpenALAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ~Device() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<AudioBackend> CreateAudioBackend() {
    if (auto backend = OpenALAudioBackend::Open()) return backend;
    Log::Warning("audio: no sound device, the game plays silently");
    return std::make_unique<HeadlessAudioBackend>();
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open() {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) return nullptr;
    device->context = alcCreateContext(device->device, nullptr);
    // On failure the local Device goes out of scope and closes whatever was opened so far.
    if (!device->context || !alcMakeContextCurrent(device->context)) return nullptr;
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Device> device)
    : device_(std::move(device)) {
    voices_.reserve(32);
    buffers_.reserve(16);
    // Room for one stereo piece, two samples per frame; SetClip turns away streams with more than
    // two channels, so a piece always fits.
    piece_.resize(static_cast<size_t>(kStreamFrames) * 2);
}

// Sources go before the shared buffers, because OpenAL refuses to delete a buffer still attached
// to a source. The context is still current here: device_ is destroyed only after this body.
OpenALAudioBackend::~OpenALAudioBackend() {
    for (Voice& v : voices_) {
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        if (v.streamBuffers[0]) alDeleteBuffers(kStreamBuffers, v.streamBuffers.data());
    }
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.buffer);
}

// An id is the slot's index plus one, so voices_[0] is voice 1. A destroyed voice gives null until
// CreateVoice reuses its slot, and with it the id. The pointer holds only until voices_ grows.
OpenALAudioBackend::Voice* OpenALAudioBackend::Find(VoiceId voice) {
    if (voice == kNoVoice || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.used ? &v : nullptr;
}

const OpenALAudioBackend::Voice* OpenALAudioBackend::Find(VoiceId voice) const {
    return const_cast<OpenALAudioBackend*>(this)->Find(voice);
}

VoiceId OpenALAudioBackend::CreateVoice() {
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (it == voices_.end()) it = voices_.insert(voices_.end(), Voice{});
    it->used = true;
    it->clip = {};
    // A reused slot normally keeps its source; one that failed to get a source tries again here.
    // Without a source the voice still has a valid id, but the playing calls do nothing.
    if (!it->source) {
        // Clears any older error, so that the check below sees only this call's result.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            it->source = source;
            // Not spatial: the source sits on the listener.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        } else {
            Log::Warning("audio: OpenAL has no more sources, a sound stays silent");
        }
    }
    return static_cast<VoiceId>(it - voices_.begin()) + 1;
}

void OpenALAudioBackend::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // The OpenAL source is kept for the next voice; it only forgets its clip.
    if (v->source) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        alSourcef(v->source, AL_GAIN, 1.0f);
    }
    DetachStream(*v);
    v->stream.reset();
    v->used = false;
    v->clip = {};
    v->loop = false;
}

// Uploads a clip's samples once and returns the same buffer for later requests. 0 means unusable
// data or a refused upload; failures are not remembered, so the next SetClip tries again.
uint32_t OpenALAudioBackend::BufferFor(ObjectId clip, const AudioClipData& data) {
    for (const Buffer& b : buffers_)
        if (b.clip == clip) return b.buffer;
    if (data.samples.empty() || data.sampleRate <= 0 || (data.channels != 1 && data.channels != 2))
        return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 data.samples.data(), static_cast<ALsizei>(data.samples.size() * sizeof(int16_t)),
                 data.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("audio: OpenAL refused a clip's samples");
        return 0;
    }
    buffers_.push_back({clip, buffer});
    return buffer;
}

void OpenALAudioBackend::SetClip(VoiceId voice, ObjectId clip, const AudioClipData* data) {
    Voice* v = Find(voice);
    if (!v) return;
    // Compared before v->clip is overwritten: setting the same encoded clip again keeps the open
    // decoder instead of making a new one.
    const bool sameStream = v->stream && data && data->encoded && v->clip == clip;
    v->clip = data ? clip : ObjectId{};
    if (!v->source) return;
    // A buffer can only be swapped on a stopped source.
    alSourceStop(v->source);
    DetachStream(*v);
    if (data && data->encoded) {
        alSourcei(v->source, AL_LOOPING, AL_FALSE);  // a stream loops by decoding on
        alSourcei(v->source, AL_BUFFER, 0);
        if (sameStream) return;  // the decoder rewinds when it plays
        v->stream = AudioStream::Open(data->encoded);
        // With no stream left after a failure, Play takes the plain path, finds buffer 0 on the
        // source and returns.
        if (v->stream && v->stream->channels() > 2) v->stream.reset();
        if (!v->stream) Log::Warning("audio: a clip's sound could not be decoded");
        // Made once per slot and kept across clips and voices; the idle list is filled from them
        // by DetachStream when Play runs.
        if (v->stream && !v->streamBuffers[0]) {
            alGetError();
            alGenBuffers(kStreamBuffers, v->streamBuffers.data());
            if (alGetError() != AL_NO_ERROR) {
                v->streamBuffers.fill(0);
                v->stream.reset();
                Log::Warning("audio: OpenAL has no buffers for a streamed sound");
            }
        }
        return;
    }
    v->stream.reset();
    const uint32_t buffer = data ? BufferFor(clip, *data) : 0;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, v->loop ? AL_TRUE : AL_FALSE);
}

// The source stopped and its queue emptied: every stream buffer is idle again.
void OpenALAudioBackend::DetachStream(Voice& v) {
    v.playing = false;
    v.streamEnded = false;
    if (!v.streamBuffers[0]) return;
    // Setting buffer 0 on a stopped source releases its whole queue, so callers stop the source
    // first.
    if (v.source) alSourcei(v.source, AL_BUFFER, 0);
    v.idleBuffers = v.streamBuffers;
    v.idleCount = kStreamBuffers;
}

// Decodes the next piece into an idle buffer and queues it; false at the end of the clip
// (a looping one never ends) or with no idle buffer.
bool OpenALAudioBackend::QueuePiece(Voice& v) {
    if (v.idleCount == 0 || v.streamEnded) return false;
    AudioStream& stream = *v.stream;
    const int frames = stream.Read(piece_.data(), kStreamFrames, v.loop);
    streamedFrames_ += frames;
    // A short read marks the end. A clip of 2.5 pieces queues two full ones and a half one, which
    // sets the flag; one of exactly 2 pieces ends on a third read of 0 frames, with nothing
    // queued.
    if (frames < kStreamFrames) v.streamEnded = true;
    if (frames == 0) return false;
    const ALuint buffer = v.idleBuffers[static_cast<size_t>(--v.idleCount)];
    alBufferData(
        buffer, stream.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, piece_.data(),
        static_cast<ALsizei>(static_cast<size_t>(frames) * stream.channels() * sizeof(int16_t)),
        stream.sampleRate());
    alSourceQueueBuffers(v.source, 1, &buffer);
    return true;
}

// Takes back the buffers that played out, refills one, and restarts a source that ran dry
// while the clip goes on.
void OpenALAudioBackend::StepStream(Voice& v) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        v.idleBuffers[static_cast<size_t>(v.idleCount++)] = buffer;
    }
    // One piece at most per step spreads the decoding out, and after Play the queue builds up over
    // the following steps.
    QueuePiece(v);
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    // Counted after the refill, so a source that stopped for lack of data has a new piece to
    // restart with; zero means the clip is over.
    if (queued > 0)
        alSourcePlay(v.source);
    else
        v.playing = false;  // played out
}

void OpenALAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice); v && v->source)
        alSourcef(v->source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenALAudioBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    v->loop = loop;
    // A stream must not loop in OpenAL, which would repeat the queued pieces; QueuePiece passes
    // v->loop to the decoder instead.
    if (v->source && !v->stream) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->source) return;
    if (v->stream) {
        alSourceStop(v->source);
        // Empties the old queue and makes every buffer idle, which QueuePiece needs; playing stays
        // false if the clip yields no frames.
        DetachStream(*v);
        v->stream->Rewind();
        if (!QueuePiece(*v)) return;
        v->playing = true;
        alSourcePlay(v->source);
        return;
    }
    ALint buffer = 0;
    alGetSourcei(v->source, AL_BUFFER, &buffer);
    if (buffer == 0) return;  // no clip: playing ends at once
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenALAudioBackend::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->source) return;
    alSourceStop(v->source);
    if (v->stream) DetachStream(*v);
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !v->source) return false;
    // The source may run dry between two steps while the clip goes on, so its state would report
    // an end too early.
    if (v->stream) return v->playing;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenALAudioBackend::Step(float /*dt*/) {
    for (Voice& v : voices_)
        if (v.used && v.playing && v.stream && v.source) StepStream(v);
    ReleaseUnloadedClips();
}

// A clip whose asset was unloaded can never be asked for again under the same id: its
// buffer goes once no voice holds it.
void OpenALAudioBackend::ReleaseUnloadedClips() {
    for (size_t i = 0; i < buffers_.size();) {
        const Buffer& b = buffers_[i];
        // Deleting a buffer that a source still holds would fail, so a voice keeps its clip's
        // buffer until it changes clip or is destroyed.
        const bool held = std::any_of(voices_.begin(), voices_.end(),
                                      [&](const Voice& v) { return v.used && v.clip == b.clip; });
        if (held || ObjectTable::Lookup(b.clip)) {
            ++i;
            continue;
        }
        alDeleteBuffers(1, &b.buffer);
        // The last entry fills the gap and i stays put, so the moved entry is checked next.
        buffers_[i] = buffers_.back();
        buffers_.pop_back();
    }
}

}  // namespace eng::platform
