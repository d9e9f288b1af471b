#pragma once
// Plays a replay back: the run's scene is loaded with the recorded seed and save files, and
// before every frame what reached the game at that step is handed to it again. Live input is
// the caller's to drop (the window build queues none while a replay plays). The engine must
// have no data folder, so that playback writes no save file and changes no record.

#include <cstddef>
#include <functional>
#include <string>

#include "game/replay/replay_data.h"

namespace eng {
class Engine;
}

namespace spinhole::replay {

class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The player playing now, or null; the run's recorder asks it for the seed.
    static const ReplayPlayer* active();

    // Puts the recorded save files in place and asks for the run's scene ("Game"), after a
    // frame of the menu where the recorded run came from there; false, with the reason, when
    // the engine has a data folder.
    bool Begin(eng::Engine& engine, std::string& problem);
    // Call before each engine frame.
    void BeforeFrame(eng::Engine& engine);
    // True once the frame of the recorded end has run.
    bool finished(eng::Engine& engine) const;
    // The run as it stands now.
    ReplayOutcome Current(eng::Engine& engine) const;

    const Replay& replay() const { return replay_; }
    // Frames from the one the next BeforeFrame applies to the next recorded event, or to the
    // recorded end when no event is left: how long the run goes on as it is now.
    uint64_t FramesToNextEvent(eng::Engine& engine) const;
    // How many events have been handed over so far.
    size_t eventsApplied() const { return next_; }
    // The game has asked for a video and its recorded answer has not come yet.
    bool awaitingVideoAnswer() const { return static_cast<bool>(pendingShow_); }
    // Frames run since the last rewarded video answer was handed over; -1: none yet.
    int64_t FramesSinceReward(eng::Engine& engine) const;

private:
    // The run's frame that the next BeforeFrame applies.
    uint64_t NextFrame(eng::Engine& engine) const;

    // The frame number of the run's first frame (the one its scene is built in).
    uint64_t baseFrame_ = 0;
    size_t next_ = 0;  // the first event not handed over yet
    Replay replay_;
    // The game's request for a video, waiting for the recorded answer.
    std::function<void(bool, int)> pendingShow_;
    int64_t rewardFrame_ = -1;  // the run's frame of the last rewarded answer
};

}  // namespace spinhole::replay
