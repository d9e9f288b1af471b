#pragma once
// A decoded sound: 16-bit samples, interleaved by channel.

#include <cstdint>
#include <vector>

namespace eng {

struct AudioClipData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;
    float duration() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
                   : 0.0f;
    }
};

}  // namespace eng
