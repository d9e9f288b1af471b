/*
 * Decodes sound and picture files through stb into the engine's own containers. Each decoder
 * copies the library's buffer, frees it, and leaves the output untouched when decoding fails.
 */
#include <cstdlib>

#include "engine/assets/assets.h"

#include <stb_image.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

bool DecodeAudioFile(const std::string& file, AudioClipData& out) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &samples);
    if (frames < 0 || !samples) return false;
    out.channels = channels;
    out.sampleRate = rate;
    // A frame holds one sample per channel, so 1000 stereo frames copy 2000 values.
    out.samples.assign(samples,
                       samples + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(samples);
    return true;
}

bool DecodePictureFile(const std::string& file, Picture& out) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for four bytes per pixel whatever the file holds, so a 10 by 10 picture gives 400
    // bytes.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace eng
