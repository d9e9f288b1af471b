#include "engine/platform/texture_cache.h"

#include <algorithm>

namespace eng::platform {
namespace {

GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels,
                   bool linear) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Uploads the atlas rows [first, end): those the atlas holds from its pixels, the empty ones
// below them as zeros a band at a time (no copy of the whole atlas is made for them).
void UploadFontRows(const FontAtlas& atlas, int first, int end) {
    constexpr int kWidth = FontAtlas::kAtlasSize;
    end = std::min(end, kWidth);
    const int held = std::min(end, atlas.pixelRows());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Whole rows: ES 3.0 has GL_UNPACK_ROW_LENGTH, but rows keep it simple.
    if (first < held)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, kWidth, held - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<size_t>(first) * kWidth);
    constexpr int kZeroRows = 64;
    std::vector<uint8_t> zeros;
    if (std::max(first, held) < end) zeros.assign(static_cast<size_t>(kZeroRows) * kWidth, 0);
    for (int y = std::max(first, held); y < end; y += kZeroRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kWidth, std::min(kZeroRows, end - y), GL_RED,
                        GL_UNSIGNED_BYTE, zeros.data());
}

// The texture's height for an atlas holding `rows`: a power of two with at least one empty
// row below them, so that sampling past its bottom (clamped to that row) reads the zeros the
// whole atlas has there, and v scales by a power of two, exactly.
int FontTextureRows(int rows) {
    int height = 64;
    while (height <= rows && height < FontAtlas::kAtlasSize) height *= 2;
    return height;
}

}  // namespace

TextureCache::~TextureCache() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.texture);
    if (white_) glDeleteTextures(1, &white_);
    if (font_) glDeleteTextures(1, &font_);
}

void TextureCache::Init() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white, false);
    entries_.reserve(64);
}

GLuint TextureCache::Get(const PictureAsset* asset) {
    if (!IsLive(asset)) return white_;
    for (const Entry& e : entries_)
        if (e.asset == asset->id()) return e.texture;
    Picture scratch;
    const Picture& p = asset->WithPixels(scratch);
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4)
        return white_;
    const GLuint texture = MakeTexture(p.width, p.height, GL_RGBA8, GL_RGBA, p.rgba.data(), true);
    entries_.push_back({asset->id(), texture});
    // No copy stays on this side: another texture of it decodes the file again.
    asset->ReleasePixels();
    return texture;
}

GLuint TextureCache::Font(FontAtlas& atlas) {
    if (!font_ || (atlas.pixelRows() >= fontRows_ && fontRows_ < FontAtlas::kAtlasSize)) {
        if (font_) glDeleteTextures(1, &font_);
        fontRows_ = FontTextureRows(atlas.pixelRows());
        font_ = MakeTexture(FontAtlas::kAtlasSize, fontRows_, GL_R8, GL_RED, nullptr, true);
        UploadFontRows(atlas, 0, fontRows_);
        atlas.ClearDirty();
        return font_;
    }
    if (atlas.dirty()) {
        const PixelRect d = atlas.dirtyRect();
        glBindTexture(GL_TEXTURE_2D, font_);
        UploadFontRows(atlas, d.y, d.y + d.height);
        atlas.ClearDirty();
    }
    return font_;
}

void TextureCache::ReleaseUnloaded() {
    for (size_t i = 0; i < entries_.size();) {
        if (ObjectTable::Lookup(entries_[i].asset)) {
            ++i;
            continue;
        }
        glDeleteTextures(1, &entries_[i].texture);
        entries_[i] = entries_.back();
        entries_.pop_back();
    }
}

}  // namespace eng::platform
