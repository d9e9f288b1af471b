/*
 * Hands a recorded run back to the engine frame by frame. Begin puts the save files, the mutes and
 * the ad override in place and loads the scene; BeforeFrame must then run ahead of each engine
 * frame, moving next_ through the events. Frames are counted from baseFrame_, which ties the
 * engine's running count to the numbers in the replay.
 */
#include "game/replay/replay_player.h"

#include "engine/core/engine.h"
#include "engine/core/engine_context.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/ads/ads_manager.h"
#include "game/foundation/thread_util.h"
#include "game/gameplay/game_control.h"
#include "game/screens/app_focus.h"
#include "game/screens/screen_press.h"
#include "game/telemetry/talk_data_manager.h"

namespace spinhole::replay {
namespace {

// The running engine's player.
const ReplayPlayer*& ActivePlayer() {
    // The local type gives the template an instantiation of its own, so the slot is not shared
    // with another one for the same pointer type.
    struct Tag;
    return eng::PerEngine<Tag, const ReplayPlayer*>();
}

}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

ReplayPlayer::~ReplayPlayer() {
    // Only the active player undoes the muting and the override. One whose Begin was refused, or
    // whose place another has taken, must leave them as they are.
    if (ActivePlayer() != this) return;
    ActivePlayer() = nullptr;
    TalkDataManager::SetMuted(false);
    AdsManager::SetShowOverride(nullptr);
}

const ReplayPlayer* ReplayPlayer::active() {
    return ActivePlayer();
}

bool ReplayPlayer::Begin(eng::Engine& engine, std::string& problem) {
    if (!engine.dataDir().empty()) {
        problem = "a replay plays back only without a data folder";
        return false;
    }
    for (const ReplaySaveFile& save : replay_.saves) engine.memoryFiles()[save.name] = save.text;
    // Set before the scene is loaded: ReplayRecorder::BeginRun asks active() for the seed and
    // would otherwise record a new run.
    ActivePlayer() = this;
    TalkDataManager::SetMuted(true);
    // No network is asked: the recorded answers come back at their frames.
    AdsManager::SetShowOverride(
        [this](AdsManager::AdCallback showCb) { pendingShow_ = std::move(showCb); });
    next_ = 0;
    rewardFrame_ = -1;
    if (replay_.managersBeforeRun) {
        // The lasting managers come from the menu, and the run's scene is built at the start
        // of a frame, as after a press on the play or restart button.
        engine.scenes().LoadScene("Start");
        engine.Frame(replay_.dt);
        // The scene asked for below is built in the coming frame. With a count of 1 after the menu
        // frame the base is 2, and the first BeforeFrame applies frame 1 + 1 - 2 = 0.
        baseFrame_ = engine.time().frameCount + 1;
        engine.scenes().LoadSceneAsync("Game");
    } else {
        // The run's scene was the first one, built before any frame ran.
        baseFrame_ = engine.time().frameCount;
        // The scene is built here, at frame 0 of the run, so the first BeforeFrame applies frame
        // 1.
        engine.scenes().LoadScene("Game");
    }
    return true;
}

uint64_t ReplayPlayer::NextFrame(eng::Engine& engine) const {
    return engine.time().frameCount + 1 - baseFrame_;
}

uint64_t ReplayPlayer::FramesToNextEvent(eng::Engine& engine) const {
    const uint64_t now = NextFrame(engine);
    const uint64_t until =
        next_ < replay_.events.size() ? replay_.events[next_].frame : replay_.outcome.frames;
    // The values are unsigned, so an event already due gives 0 instead of wrapping. With the next
    // event at 50 and frame 20 coming up, 30 frames are left.
    return until > now ? until - now : 0;
}

int64_t ReplayPlayer::FramesSinceReward(eng::Engine& engine) const {
    if (rewardFrame_ < 0) return -1;
    // The frame that ran last is one before the next. An answer handed over in frame 100 gives 0
    // once that frame has run (101 - 1 - 100).
    return static_cast<int64_t>(NextFrame(engine)) - 1 - rewardFrame_;
}

void ReplayPlayer::BeforeFrame(eng::Engine& engine) {
    const uint64_t frame = NextFrame(engine);
    // Events of one frame go out in recorded order within one call, and one with an earlier number
    // still goes out instead of blocking those behind it.
    while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame) {
        const ReplayEvent& e = replay_.events[next_++];
        switch (e.kind) {
            case ReplayEventKind::PointerDown:
                engine.input().QueuePointerDown({e.x, e.y});
                break;
            case ReplayEventKind::PointerUp:
                engine.input().QueuePointerUp({e.x, e.y});
                break;
            case ReplayEventKind::KeyDown:
            case ReplayEventKind::KeyUp:
                // The number comes from a file, so it is checked before the cast; a key outside
                // the range is passed over but still counts as applied.
                if (e.a >= 0 && e.a < static_cast<int32_t>(eng::Key::Count))
                    engine.input().QueueKey(static_cast<eng::Key>(e.a),
                                            e.kind == ReplayEventKind::KeyDown);
                break;
            case ReplayEventKind::Focus:
                OnAppFocusChanged(e.a != 0);
                break;
            case ReplayEventKind::Background:
                OnAppBackgroundChanged(e.a != 0);
                break;
            case ReplayEventKind::ScreenPress:
                // Split at the first dot: "A.B.C" gives screen "A" and handler "B.C". Text without
                // a dot presses nothing.
                if (size_t dot = e.text.find('.'); dot != std::string::npos)
                    PressOpenScreen(std::string_view(e.text).substr(0, dot),
                                    std::string_view(e.text).substr(dot + 1));
                break;
            case ReplayEventKind::VideoAnswer:
                // Through the dispatcher, which delivered it in this frame when it was played.
                if (pendingShow_)
                    ThreadUtil::RunInMainThread([cb = std::move(pendingShow_), ok = e.a != 0,
                                                 code = e.b] { cb(ok, code); });
                // A moved-from std::function is left unspecified, and awaitingVideoAnswer reads
                // it, so it is emptied explicitly.
                pendingShow_ = nullptr;
                if (e.a != 0) rewardFrame_ = static_cast<int64_t>(frame);
                break;
        }
    }
}

bool ReplayPlayer::finished(eng::Engine& engine) const {
    // Added to the base rather than subtracted from the count, because right after Begin from the
    // menu the count is still one below the base.
    return engine.time().frameCount >= baseFrame_ + replay_.outcome.frames;
}

ReplayOutcome ReplayPlayer::Current(eng::Engine& engine) const {
    ReplayOutcome now;
    now.frames = static_cast<uint32_t>(engine.time().frameCount - baseFrame_);
    // Without a GameControl the score, round and level stay 0.
    if (GameControl::HasInstance()) {
        const GameData& data = GameControl::instance()->gameData();
        now.score = data.score;
        now.round = data.round;
        now.level = data.level;
    }
    return now;
}

}  // namespace spinhole::replay
