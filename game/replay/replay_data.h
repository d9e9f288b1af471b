#pragma once
// What steers one run, and the compact file that keeps it. A run depends only on the seed
// drawn when its scene is built, the records it started from, and what reached the game
// frame by frame after that; a replay holds exactly those, plus the outcome to check a
// re-simulation against and the version and content it was recorded with.
//
// The file layout is written down in docs/replay.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spinhole::replay {

// What reached the game at one fixed step. Frames count from the frame the run's scene was
// built in (0).
enum class ReplayEventKind : uint8_t {
    PointerDown = 1,
    PointerUp = 2,
    KeyDown = 3,      // a: the key
    KeyUp = 4,        // a: the key
    Focus = 5,        // a: 1 focused, 0 lost
    Background = 6,   // a: 1 sent to the background, 0 back
    VideoAnswer = 7,  // a: 1 rewarded, 0 not; b: the code
    ScreenPress = 8,  // text: "<screen>.<handler>", pressed from outside the screen's buttons
};

struct ReplayEvent {
    uint32_t frame = 0;
    ReplayEventKind kind = ReplayEventKind::PointerDown;
    float x = 0, y = 0;  // pointer events: screen pixels of the 1080x1920 reference screen
    int32_t a = 0, b = 0;
    std::string text;

    bool operator==(const ReplayEvent&) const = default;
};

// The run's end as the game saw it; what a re-simulation must reach.
struct ReplayOutcome {
    int32_t score = 0;
    int32_t round = 0;
    int32_t level = 0;
    uint32_t frames = 0;  // the frame of the run's last end
    bool operator==(const ReplayOutcome&) const = default;
};

// A save file's whole text as it was when the run's scene was built.
struct ReplaySaveFile {
    std::string name;
    std::string text;
    bool operator==(const ReplaySaveFile&) const = default;
};

struct Replay {
    std::string gameVersion;
    uint64_t contentChecksum = 0;
    uint64_t seed = 0;
    float dt = 1.0f / 120.0f;
    // The app's lasting managers (audio, ads, analytics) were there before the run's scene
    // was built (a run started from the menu or a restart), not made by it: they then update
    // before the run's components, and playback must build them the same way.
    bool managersBeforeRun = false;
    std::vector<ReplaySaveFile> saves;
    std::vector<ReplayEvent> events;
    ReplayOutcome outcome;

    bool operator==(const Replay&) const = default;
};

// The longest run a replay holds: one simulated day, in no more fixed steps than the
// simulator runs in a day of 1/120 s steps, whatever the replay's own step.
inline constexpr double kMaxReplaySeconds = 24.0 * 3600.0;
inline constexpr uint64_t kMaxReplayFrames = 24ull * 3600 * 120;
// The most frames a run at steps of `dt` seconds can last within those bounds.
uint64_t MaxReplayFrames(float dt);

// The bytes of a replay file.
std::string EncodeReplay(const Replay& replay);
// False, with the reason, for anything that is not a whole replay of a known format, and for
// a replay whose end lies past MaxReplayFrames of its step or before one of its events
// (an event may lie in the frame after the end: a focus change during the last frame).
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& problem);

}  // namespace spinhole::replay
