#include "game/replay/replay_player.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/gameplay/game_control.h"
#include "game/screens/app_focus.h"
#include "game/telemetry/talk_data_manager.h"

namespace spinhole::replay {
namespace {

const ReplayPlayer* activePlayer = nullptr;

}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

ReplayPlayer::~ReplayPlayer() {
    if (activePlayer != this) return;
    activePlayer = nullptr;
    TalkDataManager::SetMuted(false);
}

const ReplayPlayer* ReplayPlayer::active() {
    return activePlayer;
}

bool ReplayPlayer::Begin(eng::Engine& engine, std::string& problem) {
    if (!engine.dataDir().empty()) {
        problem = "a replay plays back only without a data folder";
        return false;
    }
    for (const ReplaySaveFile& save : replay_.saves) engine.memoryFiles()[save.name] = save.text;
    activePlayer = this;
    TalkDataManager::SetMuted(true);
    next_ = 0;
    // The scene is built at the start of the next frame, as after a press on the play button.
    baseFrame_ = engine.time().frameCount + 1;
    engine.scenes().LoadSceneAsync("Game");
    return true;
}

void ReplayPlayer::BeforeFrame(eng::Engine& engine) {
    const uint64_t frame = engine.time().frameCount + 1 - baseFrame_;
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
            case ReplayEventKind::VideoAnswer:
                // Handed over by the ad manager in playback when the game asks for a video.
                break;
        }
    }
}

bool ReplayPlayer::finished(eng::Engine& engine) const {
    return engine.time().frameCount >= baseFrame_ + replay_.outcome.frames;
}

ReplayOutcome ReplayPlayer::Current(eng::Engine& engine) const {
    ReplayOutcome now;
    now.frames = static_cast<uint32_t>(engine.time().frameCount - baseFrame_);
    if (GameControl::HasInstance()) {
        const GameData& data = GameControl::instance()->gameData();
        now.score = data.score;
        now.round = data.round;
        now.level = data.level;
    }
    return now;
}

}  // namespace spinhole::replay
