// bake_glyph_atlas --out DIR --assets DIR --sources DIR [--sources DIR ...]
// Rasterises every character the game can show (tools/glyph_atlas/collect_characters.h)
// from the game's fonts into the distance-field atlas and writes DIR/glyphs.png and
// DIR/glyphs.json, which both builds load instead of the font files.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/font_atlas.h"
#include "tools/glyph_atlas/collect_characters.h"

int main(int argc, char** argv) {
    std::string out, assets;
    std::vector<std::string> sources;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--assets")
            assets = argv[i + 1];
        else if (key == "--sources")
            sources.push_back(argv[i + 1]);
    }
    if (out.empty() || assets.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: bake_glyph_atlas --out DIR --assets DIR --sources DIR...\n");
        return 2;
    }
    eng::Log::AddSink(eng::Log::ConsoleSink());
    const spinhole::tools::Collected wanted =
        spinhole::tools::CollectGlyphCharacters(assets, sources);
    eng::platform::FontAtlas atlas;
    atlas.AddDefaultFonts(assets);
    if (!atlas.hasFonts()) return 1;  // logged: which packages to install
    atlas.Get(0);  // the missing-glyph box, for characters the tables did not have
    int invisible = 0;
    for (uint32_t cp : wanted.codepoints)
        if (!atlas.Get(cp).visible && cp != ' ') ++invisible;
    if (!atlas.SaveBaked(out)) return 1;
    std::printf("glyph atlas: %d characters from %d tables and %d sources (%d without ink)\n",
                atlas.glyphCount(), wanted.tables, wanted.sources, invisible);
    return 0;
}
