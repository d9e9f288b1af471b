#include "engine/platform/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::platform {

struct FontAtlas::Font {
    std::string path;
    std::string data;  // the font file; stb_truetype reads it in place
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to atlas pixels
};

FontAtlas::FontAtlas() : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {
    glyphs_.reserve(512);
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::AddFont(const std::string& path) {
    auto font = std::make_unique<Font>();
    font->path = path;
    std::optional<std::string> data = ReadTextFile(path);
    if (!data || data->empty()) {
        Log::Warning("text: cannot read the font " + path);
        return false;
    }
    font->data = std::move(*data);
    const auto* bytes = reinterpret_cast<const unsigned char*>(font->data.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, bytes, offset)) {
        Log::Warning("text: not a TrueType font: " + path);
        return false;
    }
    font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, kEmPixels);
    if (fonts_.empty()) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
        ascent_ = static_cast<float>(ascent) * font->scale;
        descent_ = static_cast<float>(descent) * font->scale;
        lineHeight_ = static_cast<float>(ascent - descent + gap) * font->scale;
    }
    fonts_.push_back(std::move(font));
    return true;
}

void FontAtlas::AddDefaultFonts(const std::string& assetsDir) {
    struct Choice {
        const char* file;
        const char* systemDir;
    };
    static constexpr Choice kChain[] = {
        {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu"},
        {"DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/droid"},
    };
    for (const Choice& choice : kChain) {
        std::vector<std::filesystem::path> candidates;
        if (!assetsDir.empty())
            candidates.push_back(std::filesystem::path(assetsDir) / "Fonts" / choice.file);
        candidates.push_back(std::filesystem::path(choice.systemDir) / choice.file);
        for (const auto& candidate : candidates) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) && AddFont(candidate.string()))
                break;
        }
    }
    if (fonts_.empty())
        Log::Warning(
            "text: no font found (install fonts-dejavu-core and fonts-droid-fallback); texts are "
            "not drawn");
}

const Glyph& FontAtlas::Get(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(codepoint, Rasterise(codepoint)).first->second;
}

Glyph FontAtlas::Rasterise(uint32_t codepoint) {
    Glyph glyph;
    if (fonts_.empty()) return glyph;
    Font* font = fonts_.front().get();
    int index = 0;
    for (auto& f : fonts_) {
        index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint));
        if (index != 0) {
            font = f.get();
            break;
        }
    }
    // Index 0 is the first font's missing-glyph box.
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * font->scale;
    if (stbtt_IsGlyphEmpty(&font->info, index)) return glyph;

    int width = 0, height = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&font->info, font->scale, index, kPadding, 128,
                          128.0f / static_cast<float>(kPadding), &width, &height, &xoff, &yoff);
    if (!sdf) return glyph;
    int x = 0, y = 0;
    if (Place(width, height, x, y)) {
        for (int row = 0; row < height; ++row)
            std::copy_n(sdf + row * width, width,
                        pixels_.begin() + (static_cast<size_t>(y + row) * kAtlasSize + x));
        MarkDirty(x, y, width, height);
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        glyph.uvMin = glm::vec2(x, y) * inv;
        glyph.uvMax = glm::vec2(x + width, y + height) * inv;
        glyph.offset = {static_cast<float>(xoff), static_cast<float>(-yoff)};
        glyph.size = {static_cast<float>(width), static_cast<float>(height)};
        glyph.visible = true;
    }
    stbtt_FreeSDF(sdf, nullptr);
    return glyph;
}

// Shelf packing: glyphs fill a row left to right; a glyph that does not fit starts a new row.
bool FontAtlas::Place(int width, int height, int& x, int& y) {
    if (full_) return false;
    if (shelfX_ + width + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + 1 > kAtlasSize || width + 2 > kAtlasSize) {
        full_ = true;
        Log::Warning("text: the glyph atlas is full; further new characters are not drawn");
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

void FontAtlas::MarkDirty(int x, int y, int width, int height) {
    if (dirty_.width == 0) {
        dirty_ = {x, y, width, height};
        return;
    }
    const int x0 = std::min(dirty_.x, x), y0 = std::min(dirty_.y, y);
    const int x1 = std::max(dirty_.x + dirty_.width, x + width),
              y1 = std::max(dirty_.y + dirty_.height, y + height);
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng::platform
