#pragma once
// Records what steers the run of the scene it lives in, and keeps the replays of the last and
// the best-scoring run in the data folder.
//
// The scene builder calls BeginRun before anything of the run exists: it draws the run's seed
// from the shared random source and reseeds the source with it, so a run depends on its own
// seed and not on the runs before it. From then on every press, release and key change the
// engine applies, every focus change and every video answer is kept with its frame, counted
// from the frame the scene was built in. At every end of the run (a continued run ends twice)
// the replay is written to "replays/last.rpl", and to "replays/best.rpl" when it scores more
// than the best kept so far (and than the one there when it is written: another copy of the
// game may have kept a better one since, game/replay/best_replay.h). While a replay plays back, the
// run takes the replay's seed and nothing is recorded or written.

#include <cstdint>
#include <string_view>

#include "engine/input/input.h"
#include "game/foundation/mono_singleton.h"
#include "game/replay/replay_data.h"
#include "game/replay/replay_writer.h"

namespace spinhole::replay {

class ReplayRecorder final : public MonoSingleton<ReplayRecorder>, public eng::InputObserver {
public:
    void BeginRun();

    // From the window layer (between frames) and the ad answer path (inside a frame).
    static void NoteFocus(bool focused);
    static void NoteBackground(bool inBackground);
    static void NoteVideoAnswer(bool ok, int code);
    // A screen's handler pressed from outside its buttons (between frames).
    static void NoteScreenPress(std::string_view screen, std::string_view handler);

    const Replay& replay() const { return replay_; }
    bool recording() const { return recording_; }
    // Waits until the replays of the runs ended so far are on disk (a caller about to read,
    // move or remove the data folder).
    static void WaitForWrites();

    void OnPointerApplied(eng::PointerEvent::Type type, glm::vec2 position) override;
    void OnKeyApplied(eng::Key key, bool down) override;

protected:
    void OnInit() override;
    void OnDestroyIns() override;

private:
    void OnGameEnd();
    void Add(ReplayEvent event);
    // The frame of what happens now, inside a frame; between frames it belongs to the next.
    uint32_t FrameNow() const;
    uint32_t FrameNext() const { return FrameNow() + 1; }
    void Release();

    Replay replay_;
    uint64_t baseFrame_ = 0;
    bool recording_ = false;
    bool haveBest_ = false;
    bool bestIsThisRun_ = false;
    int32_t bestScore_ = 0;
    ReplayWriter writer_;
};

}  // namespace spinhole::replay
