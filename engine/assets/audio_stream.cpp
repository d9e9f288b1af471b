/*
 * Decodes OGG Vorbis from bytes held in memory, a piece at a time through AudioStream or whole
 * through DecodeAllSamples. OpenAudioFile only measures a file and keeps its encoded bytes in the
 * clip; a stream opened later shares those bytes. Opening takes CrcTable's lock exclusively, while
 * reading, seeking and measuring share it, so streams on several threads decode side by side but
 * wait while one opens.
 */
#include "engine/assets/audio_stream.h"

#include <limits>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "engine/core/files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

// Every open refills the library's one CRC table (with the same values), which reading pages
// consults: with engines on several threads, an open excludes the reads of the others.
std::shared_mutex& CrcTable() {
    static std::shared_mutex table;
    return table;
}

stb_vorbis* OpenDecoder(const std::string& bytes) {
    // The library takes the length as an int, so larger input is refused rather than cut short by
    // the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    std::unique_lock opening(CrcTable());
    int error = 0;
    return stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &error, nullptr);
}

}  // namespace

std::unique_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const std::string> encoded) {
    if (!encoded) return nullptr;
    stb_vorbis* decoder = OpenDecoder(*encoded);
    if (!decoder) return nullptr;
    // Moving the pointer leaves the string where it is, so the bytes the decoder reads from stay
    // in place.
    return std::unique_ptr<AudioStream>(new AudioStream(std::move(encoded), decoder));
}

AudioStream::AudioStream(std::shared_ptr<const std::string> encoded, stb_vorbis* decoder)
    : encoded_(std::move(encoded)), decoder_(decoder) {
    const stb_vorbis_info info = stb_vorbis_get_info(decoder_);
    channels_ = info.channels;
    sampleRate_ = static_cast<int>(info.sample_rate);
}

AudioStream::~AudioStream() {
    // Runs before encoded_ is released, so the decoder closes while its bytes still exist.
    stb_vorbis_close(decoder_);
}

int AudioStream::Read(int16_t* out, int maxFrames, bool loop) {
    std::shared_lock reading(CrcTable());
    int written = 0;
    bool rewound = false;
    while (written < maxFrames) {
        // The room is given in shorts but the result counts frames: with 2 channels, maxFrames
        // 4096 and 1000 written, it writes from out + 2000 with room for 6192.
        const int got = stb_vorbis_get_samples_short_interleaved(
            decoder_, channels_, out + static_cast<size_t>(written) * channels_,
            (maxFrames - written) * channels_);
        if (got > 0) {
            written += got;
            rewound = false;
            continue;
        }
        // At the end: once round again for a loop (a stream that gives nothing from its
        // start is empty and ends the read).
        if (!loop || rewound) break;
        // Not Rewind(): that would take the shared lock a second time on this thread, which
        // std::shared_mutex does not allow.
        stb_vorbis_seek_start(decoder_);
        rewound = true;
    }
    return written;
}

void AudioStream::Rewind() {
    std::shared_lock reading(CrcTable());
    stb_vorbis_seek_start(decoder_);
}

bool OpenAudioFile(const std::string& file, AudioClipData& out) {
    auto bytes = ReadTextFile(file, file_caps::kSound);
    if (!bytes) return false;
    auto encoded = std::make_shared<const std::string>(std::move(*bytes));
    stb_vorbis* decoder = OpenDecoder(*encoded);
    if (!decoder) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    unsigned int frames = 0;
    {
        std::shared_lock reading(CrcTable());
        frames = stb_vorbis_stream_length_in_samples(decoder);
    }
    stb_vorbis_close(decoder);
    // `out` is written only past this test, so a failed open leaves it as it was.
    if (info.channels < 1 || info.sample_rate == 0 || frames == 0) return false;
    out.channels = info.channels;
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.samples.clear();
    out.encoded = std::move(encoded);
    out.encodedFrames = frames;
    return true;
}

std::vector<int16_t> DecodeAllSamples(const AudioClipData& clip) {
    if (!clip.encoded) return clip.samples;
    std::vector<int16_t> samples;
    auto stream = AudioStream::Open(clip.encoded);
    if (!stream) return samples;
    constexpr int kPiece = 4096;
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(kPiece) * stream->channels());
        const int got = stream->Read(samples.data() + at, kPiece, false);
        // Trims to what was decoded: 10000 frames come as 4096, 4096 and 1808, and the short read
        // ends the loop.
        samples.resize(at + static_cast<size_t>(got) * stream->channels());
        if (got < kPiece) break;
    }
    return samples;
}

}  // namespace eng
