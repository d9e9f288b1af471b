#pragma once
// A sound: 16-bit samples, interleaved by channel, held either decoded or as the encoded file
// (OGG Vorbis) that a backend decodes piece by piece as it plays (AudioStream), so loading a
// clip costs only reading its header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClipData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;                // decoded; empty for an encoded clip
    std::shared_ptr<const std::string> encoded;  // the encoded file, when not decoded
    int64_t encodedFrames = 0;                   // the encoded clip's length, from its header

    int64_t frames() const {
        if (encoded) return encodedFrames;
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
    float duration() const {
        return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate)
                              : 0.0f;
    }
};

}  // namespace eng
