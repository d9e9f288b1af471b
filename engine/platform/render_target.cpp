/*
 * Owns an OpenGL framebuffer that can be drawn into instead of the window, and turns pixels into
 * PNG files. Resize must succeed before Bind sends drawing here, and BindWindow sends it back to
 * framebuffer 0. The colour lives either in a renderbuffer, which can only be read back, or in a
 * texture that later draws can sample. Both read-back paths turn GL's bottom-up rows into top-down
 * ones and leave this framebuffer bound. The free WritePng takes rows that already run top to
 * bottom and needs no GL.
 */
#include "engine/platform/render_target.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/png_writer.h"

namespace eng::platform {

RenderTarget::~RenderTarget() {
    Release();
}

// Only one of the two colour handles is set at a time, so each is tested by itself. Zeroing
// handles and size makes a second call delete nothing and forces the next Resize to build anew.
void RenderTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = colorTexture_ = depth_ = 0;
    size_ = {0, 0};
}

bool RenderTarget::Resize(glm::ivec2 size, bool sampled) {
    // Whether a colour texture exists tells which kind was built, so switching `sampled` at the
    // same size still rebuilds.
    if (size == size_ && framebuffer_ && sampled == (colorTexture_ != 0)) return true;
    Release();
    // Each axis is raised to at least 1, as a framebuffer with a zero-sized attachment is
    // incomplete: (0, 300) becomes (1, 300).
    size = glm::max(size, glm::ivec2(1));
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (sampled) {
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Only level 0 exists, and GL's default minifying filter wants mipmaps; without this the
        // texture would count as incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With the default repeat, linear filtering at a border would blend in texels of the
        // opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_,
                               0);
    } else {
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window is bound again on success and failure alike, so the caller must call Bind before
    // drawing here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("render: the offscreen framebuffer is incomplete");
        Release();
        return false;
    }
    size_ = size;
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void RenderTarget::BindWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ReadPixels(std::vector<uint8_t>& rgba) const {
    const size_t row = static_cast<size_t>(size_.x) * 4;
    rgba.resize(row * static_cast<size_t>(size_.y));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows must be packed tightly to fit `rgba`: an alignment of 8 set elsewhere would pad a row
    // of 3 pixels from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom to top.
    std::vector<uint8_t> swap(row);
    // Rows are swapped in pairs from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade
    // places and row 2 stays.
    for (int y = 0; y < size_.y / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(size_.y - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool RenderTarget::WritePng(const std::string& path) const {
    // Read back a strip at a time from the top (GL rows run bottom to top) and streamed out
    // as RGB: a screenshot is opaque, and no full copy of the picture is made.
    constexpr int kStripRows = 64;
    const size_t width = static_cast<size_t>(size_.x);
    std::vector<uint8_t> strip(width * 4 * kStripRows);
    std::vector<uint8_t> row(width * 3);
    PngWriter png;
    if (!png.Open(path, size_.x, size_.y, 3)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // `top` is the row just above the strip. A height of 150 reads rows 86 to 149, then 22 to 85,
    // then the last 22 from 0.
    for (int top = size_.y; top > 0; top -= kStripRows) {
        const int rows = std::min(kStripRows, top);
        glReadPixels(0, top - rows, size_.x, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
        for (int r = rows - 1; r >= 0; --r) {
            const uint8_t* from = strip.data() + static_cast<size_t>(r) * width * 4;
            for (size_t x = 0; x < width; ++x) std::memcpy(&row[x * 3], from + x * 4, 3);
            if (!png.WriteRow(row.data())) return false;
        }
    }
    return png.Finish();
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The signs are tested first, since a negative width cast to size_t would become a huge
    // number.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("screenshot: no pixels to write to " + path);
        return false;
    }
    // An opaque picture is written without its alpha: a quarter less to deflate.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool opaque = true;
    for (size_t i = 3; i < pixels * 4 && opaque; i += 4) opaque = rgba[i] == 255;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rgb(opaque ? static_cast<size_t>(width) * 3 : 0);
    PngWriter png;
    if (!png.Open(path, width, height, opaque ? 3 : 4)) return false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(y) * rowBytes;
        if (opaque)
            for (int x = 0; x < width; ++x)
                std::memcpy(&rgb[static_cast<size_t>(x) * 3], from + static_cast<size_t>(x) * 4, 3);
        if (!png.WriteRow(opaque ? rgb.data() : from)) return false;
    }
    return png.Finish();
}

}  // namespace eng::platform
