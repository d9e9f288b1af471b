#pragma once
// Watching a replay: the player's own touches never reach the run. They steer the viewing
// instead: a tap on the right third of the screen switches between normal and double speed,
// a tap elsewhere (or Space) pauses and resumes; Escape (a phone's back key), or a tap once the
// run has ended, asks to leave. A mark at the top says that this is a replay, and what the
// viewing does (paused, 2x, ended). The run is drawn with its screens and HUD as in play.

#include <string>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "game/replay/replay_player.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng

namespace spinhole::replay {

class ReplayViewer {
public:
    // `engine` has no data folder (nothing of the playback reaches the disk).
    ReplayViewer(eng::Engine& engine, Replay replay);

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

    bool paused() const { return paused_; }
    bool doubleSpeed() const { return double_; }
    bool ended() const { return player_.finished(engine_); }
    bool wantsToLeave() const { return leave_; }
    const std::string& mark() const { return markText_; }

private:
    void BuildMark();
    void RefreshMark();

    eng::Engine& engine_;
    ReplayPlayer player_;
    eng::Input live_;
    bool paused_ = false;
    bool double_ = false;
    bool leave_ = false;
    std::string markText_;
    eng::Ref<eng::Text> markLabel_;
};

}  // namespace spinhole::replay
