#include "engine/platform/font_atlas.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::platform {

// `info` points into `data`, so the bytes must stay unchanged and in place as long as the font is
// used. Fonts are held by pointer, so growth of the list doesn't move them.
struct FontAtlas::Font {
    std::string path;
    std::string data;  // the font file; stb_truetype reads it in place
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to atlas pixels
};

FontAtlas::FontAtlas() {
    glyphs_.reserve(512);
}

// The buffer only grows here, and new rows are zero. Rows are kAtlasSize wide, so pixels already
// placed keep their offsets.
void FontAtlas::EnsureRows(int rows) {
    const size_t bytes = static_cast<size_t>(std::min(rows, kAtlasSize)) * kAtlasSize;
    if (pixels_.size() < bytes) pixels_.resize(bytes, 0);
}

// Defined here because destroying the fonts needs the full Font type.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::AddFont(const std::string& path) {
    auto font = std::make_unique<Font>();
    font->path = path;
    std::optional<std::string> data = ReadTextFile(path, file_caps::kFont);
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
        // The break leaves only this inner loop: each entry of the chain adds at most one font,
        // the assets copy before the system one. A file that AddFont refuses lets the next
        // candidate have its turn. The error code keeps a failed file check from throwing.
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

// The reference survives later insertions, but not LoadBaked, which replaces the whole table.
const Glyph& FontAtlas::Get(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    if (baked_ && fonts_.empty()) {
        // Cleared before the attempt, so the font search runs once even if it finds nothing.
        if (fallbackPending_) {
            fallbackPending_ = false;
            AddDefaultFonts(fallbackAssetsDir_);
        }
        if (codepoint != 0 && codepoint != ' ') {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codepoint));
            Log::Warning(std::string("text: ") + name + " is not in the baked glyph atlas");
        }
        if (fonts_.empty()) {
            // Without any font, the baked entry for code point 0 stands in, or a default glyph if
            // there is none. Storing it under the new code point also stops the warning from
            // repeating.
            auto box = glyphs_.find(0);
            Glyph missing = box != glyphs_.end() ? box->second : Glyph{};
            return glyphs_.emplace(codepoint, missing).first->second;
        }
    }
    return glyphs_.emplace(codepoint, Rasterise(codepoint)).first->second;
}

// Opens no file: it only notes the directory, and only if no font is loaded yet. Get does the
// loading, at the first miss after a baked load.
void FontAtlas::SetFallbackFonts(const std::string& assetsDir) {
    fallbackAssetsDir_ = assetsDir;
    fallbackPending_ = fonts_.empty();
}

namespace {
constexpr const char* kBakedPicture = "glyphs.png";
constexpr const char* kBakedTable = "glyphs.json";
// Raise this when the meaning or order of the saved values changes, so that LoadBaked refuses
// files of the old form.
constexpr int kBakedVersion = 1;
}  // namespace

bool FontAtlas::SaveBaked(const std::string& dir) const {
    // Only the rows in use: the rest of the atlas is empty.
    const int rows = std::min(kAtlasSize, shelfY_ + shelfHeight_ + 1);
    // The rows below the last glyph are empty, and may not be held.
    std::vector<uint8_t> picturePixels(static_cast<size_t>(rows) * kAtlasSize, 0);
    std::copy_n(pixels_.begin(), std::min(pixels_.size(), picturePixels.size()),
                picturePixels.begin());
    const std::string picture = (std::filesystem::path(dir) / kBakedPicture).string();
    if (!stbi_write_png(picture.c_str(), kAtlasSize, rows, 1, picturePixels.data(), kAtlasSize)) {
        Log::Error("text: cannot write " + picture);
        return false;
    }
    nlohmann::json glyphs = nlohmann::json::array();
    std::vector<uint32_t> order;
    for (const auto& [cp, g] : glyphs_) order.push_back(cp);
    std::sort(order.begin(), order.end());  // the same tables give the same file
    for (uint32_t cp : order) {
        const Glyph& g = glyphs_.at(cp);
        // The table stores pixels, while the glyph holds fractions of the atlas; rounding undoes
        // the small error of that division.
        const glm::ivec2 at = glm::ivec2(glm::round(g.uvMin * static_cast<float>(kAtlasSize)));
        // LoadBaked reads these nine values by position, so both sides must change together.
        glyphs.push_back(
            {cp, at.x, at.y, g.size.x, g.size.y, g.offset.x, g.offset.y, g.advance, g.visible});
    }
    const nlohmann::json table = {{"version", kBakedVersion},
                                  {"atlasSize", kAtlasSize},
                                  {"emPixels", kEmPixels},
                                  {"padding", kPadding},
                                  {"rows", rows},
                                  {"ascent", ascent_},
                                  {"descent", descent_},
                                  {"lineHeight", lineHeight_},
                                  {"glyphs", glyphs}};
    return WriteTextFileAtomic((std::filesystem::path(dir) / kBakedTable).string(), table.dump());
}

bool FontAtlas::LoadBaked(const std::string& dir) {
    const std::string tablePath = (std::filesystem::path(dir) / kBakedTable).string();
    const std::string picturePath = (std::filesystem::path(dir) / kBakedPicture).string();
    const std::optional<std::string> tableText = ReadTextFile(tablePath, file_caps::kGlyphAtlas);
    const std::optional<std::string> pictureData =
        ReadTextFile(picturePath, file_caps::kGlyphAtlas);
    if (!tableText || !pictureData) {
        Log::Warning("text: no baked glyph atlas in " + dir);
        return false;
    }
    const nlohmann::json table = nlohmann::json::parse(*tableText, nullptr, false);
    auto number = [&](const char* key) {
        return table.is_object() && table.contains(key) && table[key].is_number()
                   ? table[key].get<double>()
                   : -1.0;
    };
    if (number("version") != kBakedVersion || number("atlasSize") != kAtlasSize ||
        number("emPixels") != kEmPixels || number("padding") != kPadding ||
        !table.contains("glyphs") || !table["glyphs"].is_array()) {
        Log::Warning("text: the baked glyph atlas " + tablePath +
                     " is broken or of another layout");
        return false;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(pictureData->data()),
                              static_cast<int>(pictureData->size()), &width, &height, &channels, 1);
    if (!decoded || width != kAtlasSize || height > kAtlasSize) {
        if (decoded) stbi_image_free(decoded);
        Log::Warning("text: the baked glyph atlas " + picturePath + " is broken");
        return false;
    }
    std::unordered_map<uint32_t, Glyph> glyphs;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (const nlohmann::json& row : table["glyphs"]) {
        bool ok = row.is_array() && row.size() == 9 && row[8].is_boolean();
        for (size_t i = 0; ok && i < 8; ++i) ok = row[i].is_number();
        if (!ok) {
            stbi_image_free(decoded);
            Log::Warning("text: the baked glyph atlas " + tablePath + " has a broken glyph");
            return false;
        }
        Glyph g;
        const glm::vec2 at{row[1].get<float>(), row[2].get<float>()};
        g.size = {row[3].get<float>(), row[4].get<float>()};
        g.offset = {row[5].get<float>(), row[6].get<float>()};
        g.advance = row[7].get<float>();
        g.visible = row[8].get<bool>() && at.y + g.size.y <= static_cast<float>(height) &&
                    at.x + g.size.x <= static_cast<float>(kAtlasSize);
        g.uvMin = at * inv;
        g.uvMax = (at + g.size) * inv;
        glyphs[row[0].get<uint32_t>()] = g;
    }
    pixels_.assign(decoded, decoded + static_cast<size_t>(width) * height);
    stbi_image_free(decoded);
    glyphs_ = std::move(glyphs);
    ascent_ = static_cast<float>(number("ascent"));
    descent_ = static_cast<float>(number("descent"));
    lineHeight_ = static_cast<float>(number("lineHeight"));
    // Characters rasterised later (from fallback fonts) go below the baked rows.
    shelfX_ = 1;
    shelfY_ = height + 1;
    shelfHeight_ = 0;
    full_ = false;
    baked_ = true;
    MarkDirty(0, 0, kAtlasSize, std::max(1, height));
    return true;
}

Glyph FontAtlas::Rasterise(uint32_t codepoint) {
    Glyph glyph;
    if (fonts_.empty()) return glyph;
    Font* font = fonts_.front().get();
    int index = 0;
    // The first font that has the character wins. If none has it, `index` ends at 0 and `font` is
    // still the first one.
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
    // Set before the early returns, so a space, a failed rendering or a full atlas still moves the
    // text on.
    glyph.advance = static_cast<float>(advance) * font->scale;
    if (stbtt_IsGlyphEmpty(&font->info, index)) return glyph;

    int width = 0, height = 0, xoff = 0, yoff = 0;
    // The outline has the value 128, and each pixel outwards lowers it by 128 / kPadding, down to
    // 0 at kPadding pixels. The returned size includes that margin on all sides.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&font->info, font->scale, index, kPadding, 128,
                          128.0f / static_cast<float>(kPadding), &width, &height, &xoff, &yoff);
    if (!sdf) return glyph;
    int x = 0, y = 0;
    if (Place(width, height, x, y)) {
        // The rows must exist before the copy below writes into them.
        EnsureRows(y + height);
        for (int row = 0; row < height; ++row)
            std::copy_n(sdf + row * width, width,
                        pixels_.begin() + (static_cast<size_t>(y + row) * kAtlasSize + x));
        MarkDirty(x, y, width, height);
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        glyph.uvMin = glm::vec2(x, y) * inv;
        glyph.uvMax = glm::vec2(x + width, y + height) * inv;
        // stb_truetype counts y downwards from the baseline; the offset counts upwards. A top edge
        // at yoff -30 becomes 30.
        glyph.offset = {static_cast<float>(xoff), static_cast<float>(-yoff)};
        glyph.size = {static_cast<float>(width), static_cast<float>(height)};
        glyph.visible = true;
    }
    stbtt_FreeSDF(sdf, nullptr);
    return glyph;
}

// Shelf packing: glyphs fill a row left to right; a glyph that does not fit starts a new row.
bool FontAtlas::Place(int width, int height, int& x, int& y) {
    // Once set, this refuses every later glyph, whatever its size, until a baked load resets it;
    // the warning therefore appears once.
    if (full_) return false;
    // One empty pixel stays between neighbours: a glyph 30 wide at x 1 puts the next at 32. A
    // shelf at y 1 whose tallest glyph is 40 high is followed by one at 42.
    if (shelfX_ + width + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    // Checked after the change of shelf, so this also catches a glyph too wide for an empty one.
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

// Keeps one rectangle around all changes, with width 0 meaning none. Joining {1, 1, 30, 40} with
// {32, 1, 20, 35} gives {1, 1, 51, 40}, which also takes in the unchanged pixels between them.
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
