#pragma once
// GL textures of picture assets, made on first use and kept while the asset lives; the
// font atlas texture, updated where new glyphs landed; and a white texel for "no picture".

#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/object.h"
#include "engine/platform/font_atlas.h"
#include "engine/platform/gl.h"

namespace eng::platform {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void Init();
    GLuint white() const { return white_; }
    // The texture of a live picture asset; white() for none or an empty picture.
    GLuint Get(const PictureAsset* asset);
    // The atlas texture, with glyphs added since the last call uploaded. It holds only the
    // atlas rows down to a power of two past the lowest glyph (made anew, taller, when glyphs
    // land below that): its v coordinates are the atlas's times fontScaleV().
    GLuint Font(FontAtlas& atlas);
    float fontScaleV() const {
        return static_cast<float>(FontAtlas::kAtlasSize) / static_cast<float>(fontRows_);
    }
    // Frees the textures of assets that are gone.
    void ReleaseUnloaded();
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        ObjectId asset;
        GLuint texture = 0;
    };
    std::vector<Entry> entries_;
    GLuint white_ = 0;
    GLuint font_ = 0;
    int fontRows_ = FontAtlas::kAtlasSize;
};

}  // namespace eng::platform
