#pragma once
// An offscreen framebuffer (colour and depth) for screenshots and benchmarks, and for the
// world drawn below full resolution, whose colour is then a texture to stretch it from.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/gl.h"

namespace eng::platform {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes the buffers at `size`, the colour as a texture when `sampled`; false when the
    // driver refuses the framebuffer.
    bool Resize(glm::ivec2 size, bool sampled = false);
    void Bind() const;
    static void BindWindow();
    glm::ivec2 size() const { return size_; }
    // The colour texture of a sampled target (0 otherwise), filtered linearly.
    GLuint colorTexture() const { return colorTexture_; }
    // RGBA rows top to bottom, alpha forced opaque (a screenshot is a picture of the screen).
    void ReadPixels(std::vector<uint8_t>& rgba) const;
    // Writes what it holds as a PNG file, read back and written a strip at a time; false
    // (logged) when it cannot.
    bool WritePng(const std::string& path) const;

private:
    void Release();
    GLuint framebuffer_ = 0, color_ = 0, colorTexture_ = 0, depth_ = 0;
    glm::ivec2 size_{0};
};

// Writes RGBA rows (top to bottom) as a PNG file; false (logged) when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace eng::platform
