#pragma once
// Glyphs for every text of the game, from TrueType fonts through stb_truetype.
//
// Each glyph is rasterised once, on first use, as a signed distance field into one
// single-channel atlas, so one texture serves every text at every size and an outline is
// a shifted threshold. A code point is taken from the first font that has it: DejaVu Sans
// for Latin letters, digits and signs, then Droid Sans Fallback for Chinese (which has no
// Latin glyphs). A code point no font has shows the first font's missing-glyph box.
//
// Sizes: glyph metrics are in atlas pixels at kEmPixels per em; a text of font size F
// scales them by F / kEmPixels.
//
// Baked atlases: the build rasterises every character of the game's tables and texts once
// (tools/glyph_atlas) and saves the atlas as "glyphs.png" + "glyphs.json"; the game loads
// that instead of the font files (the Chinese one alone is 4 MB). A character the baked
// atlas lacks is drawn from the fonts when SetFallbackFonts named where they are (loaded on
// the first such character), else as the missing-glyph box, with one warning each.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/letterbox.h"

namespace eng::platform {

struct Glyph {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // in the atlas, v down
    glm::vec2 offset{0.0f};  // top-left corner of the bitmap from the pen on the baseline, y up
    glm::vec2 size{0.0f};    // bitmap size, atlas pixels
    float advance = 0.0f;
    bool visible = false;  // false: whitespace (or a glyph that did not fit)
};

class FontAtlas {
public:
    static constexpr int kAtlasSize = 2048;
    static constexpr float kEmPixels = 40.0f;
    static constexpr int kPadding = 6;  // distance field reach beyond the outline, pixels

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Adds a font file to the fallback chain; false (logged) when it cannot be read.
    bool AddFont(const std::string& path);
    // The default chain: DejaVu Sans, then Droid Sans Fallback, each from `assetsDir`/Fonts
    // or the system font folders. Logs one warning when neither is found.
    void AddDefaultFonts(const std::string& assetsDir);
    bool hasFonts() const { return !fonts_.empty(); }
    // Fonts or a baked atlas: texts can be drawn.
    bool hasGlyphs() const { return baked_ || !fonts_.empty(); }

    // Writes the atlas and its glyph table into `dir` (glyphs.png, glyphs.json); the
    // missing-glyph box is saved with it once Get(0) has been asked for. False (logged) on
    // failure.
    bool SaveBaked(const std::string& dir) const;
    // Replaces the atlas with a baked one from `dir`. False (logged; the atlas unchanged)
    // when the files are missing, broken or of another layout.
    bool LoadBaked(const std::string& dir);
    bool baked() const { return baked_; }
    // Where characters missing from a baked atlas come from (AddDefaultFonts' folder).
    void SetFallbackFonts(const std::string& assetsDir);
    // The glyph of a code point, rasterised on first use.
    const Glyph& Get(uint32_t codepoint);

    // Line metrics of the first font, atlas pixels.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineHeight() const { return lineHeight_; }
    // Distance-field value change per atlas pixel (0..1 units), for outlines.
    static constexpr float kDistancePerPixel = 0.5f / kPadding;

    // The atlas pixels, kAtlasSize wide, and the part changed since the last ClearDirty().
    // Only the rows down to the lowest glyph are held: the rows below them are empty.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int pixelRows() const { return static_cast<int>(pixels_.size() / kAtlasSize); }
    bool dirty() const { return dirty_.width > 0; }
    PixelRect dirtyRect() const { return dirty_; }  // y down, like the pixel rows
    void ClearDirty() { dirty_ = {}; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Font;
    Glyph Rasterise(uint32_t codepoint);
    bool Place(int width, int height, int& x, int& y);
    void MarkDirty(int x, int y, int width, int height);
    void EnsureRows(int rows);

    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    PixelRect dirty_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool full_ = false;
    bool baked_ = false;
    bool fallbackPending_ = false;
    std::string fallbackAssetsDir_;
    float ascent_ = kEmPixels * 0.9f, descent_ = -kEmPixels * 0.25f, lineHeight_ = kEmPixels * 1.2f;
};

}  // namespace eng::platform
