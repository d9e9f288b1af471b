/*
 * Reduces the game version and the text of three config tables to values a replay can be compared
 * by. ReplayRecorder stores both when a run begins, and ReplayViewer asks ReplayFitsThisGame
 * before it plays, so a run is not simulated again under tables that would steer it elsewhere.
 */
#include "game/replay/replay_identity.h"

#include <array>
#include <string_view>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/printable_text.h"

namespace spinhole::replay {
namespace {

constexpr std::array<std::string_view, 3> kSteeringTables = {
    "Config/BallConfig", "Config/ShopConfig", "Config/GuideConfig"};

// FNV-1a: each byte is xored in before the multiplication, which wraps at 64 bits. Another order
// or constant would make replays recorded earlier fail the comparison.
void Mix(uint64_t& hash, std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
}

}  // namespace

std::string GameVersion() {
    return SPINHOLE_VERSION;
}

uint64_t ContentChecksum() {
    uint64_t hash = 14695981039346656037ull;
    eng::Engine* engine = eng::Engine::Current();
    for (std::string_view table : kSteeringTables) {
        Mix(hash, table);
        // Without the table or an engine, "-" goes in where the length would; an empty table gives
        // "0", so the two feed different bytes.
        auto* text = engine ? engine->assets().Load<eng::TextAsset>(table) : nullptr;
        // The length goes in first so that moving text between tables changes the hash.
        Mix(hash, text ? std::to_string(text->text().size()) : std::string("-"));
        if (text) Mix(hash, text->text());
    }
    return hash;
}

bool ReplayFitsThisGame(const Replay& replay, std::string& problem) {
    if (replay.gameVersion != GameVersion()) {
        // The file's own text: shortened and escaped, so that "0.1\0" never reads as "0.1".
        problem = "the replay was recorded by version " +
                  eng::PrintableText(replay.gameVersion, 32) + ", this is " + GameVersion();
        return false;
    }
    if (replay.contentChecksum != ContentChecksum()) {
        problem = "the replay was recorded with other config tables";
        return false;
    }
    return true;
}

}  // namespace spinhole::replay
