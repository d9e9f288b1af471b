#pragma once
// Watching a replay: the player's own touches never reach the run. They steer the viewing
// instead: a tap on the right third of the screen switches between normal and double speed,
// a tap elsewhere (or Space) pauses and resumes; Escape (a phone's back key), or a tap once the
// run has ended, asks to leave. A mark at the top says that this is a replay, and what the
// viewing does (paused, 2x, ended). The run is drawn with its screens and HUD as in play.
//
// Waits where nothing moves (the continue offer, a video being watched, the pause screen) once
// took as long as the player took, a video's length included. They are played at many times
// speed, so that each passes in about a second, with the mark saying what the run waits on;
// a rewarded video is marked as watched for a moment afterwards. Only the viewing is sped up:
// every recorded frame still runs with its input, so the run ends exactly as recorded.

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "game/replay/replay_player.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng

namespace spinhole::replay {

// What the run waits on while nothing on the field moves.
enum class ReplayWait { None, ContinueOffer, Video, PauseScreen };

class ReplayViewer {
public:
    // How long a wait passed quickly is shown, in seconds of real time.
    static constexpr double kShownWaitSeconds = 1.0;
    // Waits no longer than this (in the run's seconds) play at the viewing's own speed.
    static constexpr double kShortWaitSeconds = 1.5;
    // Never faster than this.
    static constexpr double kMaxWaitSpeed = 60.0;
    // The run's seconds after a rewarded video during which the mark says it was watched.
    static constexpr double kVideoWatchedSeconds = 3.0;

    // `engine` has no data folder (nothing of the playback reaches the disk).
    ReplayViewer(eng::Engine& engine, Replay replay);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // The viewer playing a replay now, or null (for the game's status output).
    static const ReplayViewer* watching();

    // False, with the reason, when the replay cannot be played in this game.
    bool Begin(std::string& problem);
    // Where the window puts the player's touches while a replay plays.
    eng::Input& liveInput() { return live_; }
    // Once per drawn frame: reads the player's touches and keeps the mark up to date.
    void Update();
    // Before each fixed step of the engine.
    void BeforeStep();
    // How many times real speed the run plays now: 0 while paused or once it has ended.
    double speed() const;
    // Asked between the fixed steps of one drawn frame: true once the wait that the frame's
    // speed was chosen for is over, so that the rest of the frame's steps are dropped and play
    // after a wait is never sped up.
    bool holdRestOfFrame() const;

    bool paused() const { return paused_; }
    bool doubleSpeed() const { return double_; }
    bool ended() const { return player_.finished(engine_); }
    bool wantsToLeave() const { return leave_; }
    // True while the run sits in a long wait that the viewing passes quickly.
    bool passingWaitQuickly() const { return waitSpeed_ > 1.0 && !paused_ && !ended(); }
    ReplayWait wait() const { return wait_; }
    const std::string& mark() const { return markText_; }

private:
    void BuildMark();
    void RefreshMark();
    ReplayWait CurrentWait() const;
    // Chooses the speed of the wait that begins now: the run's time to its next event
    // shown in about kShownWaitSeconds.
    void BeginWaitStretch();

    eng::Engine& engine_;
    ReplayPlayer player_;
    eng::Input live_;
    bool paused_ = false;
    bool double_ = false;
    bool leave_ = false;
    // The stretch of the run the speed was chosen for: a wait until the next event.
    ReplayWait wait_ = ReplayWait::None;
    size_t waitEvents_ = 0;
    double waitSpeed_ = 1.0;
    std::string markText_;
    eng::Ref<eng::Text> markLabel_;
};

}  // namespace spinhole::replay
