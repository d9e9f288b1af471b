#pragma once
// The most bytes the game reads of each kind of file (docs/ARCHITECTURE.md, "File size caps").
// A file larger than its cap is refused whole, with one log line, before it is read into
// memory: it cannot be one the game wrote or packaged, and reading it could take all the
// memory there is. Each cap is far above the largest legitimate file of its kind.

#include <cstddef>

namespace eng::file_caps {

inline constexpr size_t kKiB = 1024;
inline constexpr size_t kMiB = 1024 * kKiB;

// Records and skins ("playerdata.json", "ShopBallData.json", "GuideSaveData.json"): about
// 1 KB with every skin of the shop table.
inline constexpr size_t kSaveFile = 256 * kKiB;
// "settings.json": a few small numbers.
inline constexpr size_t kSettings = 64 * kKiB;
// A replay ("replays/*.rpl", --replay FILE): ten minutes of a tap a second take about 3 KB,
// a whole simulated day of ten taps a second about 17 MB.
inline constexpr size_t kReplay = 32 * kMiB;
// A config table, language table or packaged settings file under the assets folder: the
// largest packaged one is under 3 KB.
inline constexpr size_t kTable = 1 * kMiB;
// The simulator's --input script: a day of a touch a second is about 2 MB.
inline constexpr size_t kInputScript = 8 * kMiB;
// "analytics-device-id.txt": 32 hexadecimal digits and a newline.
inline constexpr size_t kDeviceId = 4 * kKiB;
// The baked glyph atlas (its table about 20 KB, its picture about 400 KB) and a font file
// (the Chinese fallback is about 4 MB).
inline constexpr size_t kGlyphAtlas = 16 * kMiB;
inline constexpr size_t kFont = 64 * kMiB;
// A packaged sound (OGG Vorbis): the longest piece of music is under 100 KB.
inline constexpr size_t kSound = 16 * kMiB;
// Any other file read whole.
inline constexpr size_t kAnyFile = 64 * kMiB;

}  // namespace eng::file_caps
