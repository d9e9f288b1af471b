/*
 * Loads an image file as 8-bit RGBA, four bytes a pixel whatever the file's own channel count; on
 * failure `out` stays untouched.
 */
#include <cstdlib>

#include "engine/assets/assets.h"

#include <stb_image.h>

namespace eng {

bool DecodePictureFile(const std::string& file, Picture& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace eng
