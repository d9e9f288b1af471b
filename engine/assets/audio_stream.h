#pragma once
// Reads an encoded clip's samples piece by piece, decoding only what is asked for, so that
// a sound starts after a few milliseconds of work and a long track never costs a frame more
// than one piece.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

struct stb_vorbis;

namespace eng {

class AudioStream {
public:
    // Null when the bytes are not an OGG Vorbis stream.
    static std::unique_ptr<AudioStream> Open(std::shared_ptr<const std::string> encoded);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Writes up to `maxFrames` frames of interleaved samples into `out` and returns how many;
    // at the end it goes on from the start when `loop`, else returns fewer (0 once ended).
    int Read(int16_t* out, int maxFrames, bool loop);
    void Rewind();

private:
    AudioStream(std::shared_ptr<const std::string> encoded, stb_vorbis* decoder);

    std::shared_ptr<const std::string> encoded_;  // the decoder reads from it
    stb_vorbis* decoder_;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

// Reads an OGG Vorbis file's header into `out` (rate, channels, length) and keeps its bytes
// for decoding as it plays; false when the file cannot be read or is no such stream.
bool OpenAudioFile(const std::string& file, AudioClipData& out);
// Every sample of a clip, decoded (an already decoded clip is copied).
std::vector<int16_t> DecodeAllSamples(const AudioClipData& clip);

}  // namespace eng
