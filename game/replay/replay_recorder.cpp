/*
 * Collects what steers a live run into replay_ and hands the encoded result to the writer at each
 * end of the run. BeginRun fixes the seed, the identity and the starting records, then registers
 * the observers through which input, video answers and screen presses arrive as numbered events.
 * The numbering mirrors ReplayPlayer: what happens inside a frame gets that frame, what happens
 * between frames gets the next. When a player is active only its seed is used, and recording_
 * stays false so that the later calls do nothing.
 */
#include "game/replay/replay_recorder.h"

#include <array>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/ads/ads_manager.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_control.h"
#include "game/replay/replay_identity.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_store.h"
#include "game/screens/screen_press.h"

namespace spinhole::replay {
namespace {

// The records a run starts from; a replay carries them so that it plays back the same.
constexpr std::array<std::string_view, 3> kRunSaveFiles = {"playerdata.json", "ShopBallData.json",
                                                           "GuideSaveData.json"};
// Room for a long run's touches without growing during play.
constexpr size_t kReservedEvents = 4096;

ReplayEvent Numbered(uint32_t frame, ReplayEventKind kind, int32_t a, int32_t b = 0) {
    ReplayEvent e;
    e.frame = frame;
    e.kind = kind;
    e.a = a;
    e.b = b;
    return e;
}

// The static Note functions can be called with no recorder or during playback; both cases give
// null here and the note is dropped.
ReplayRecorder* Recording() {
    if (!ReplayRecorder::HasInstance()) return nullptr;
    ReplayRecorder* recorder = ReplayRecorder::instance();
    return recorder->recording() ? recorder : nullptr;
}

}  // namespace

void ReplayRecorder::BeginRun() {
    eng::Engine& engine = eng::Engine::Get();
    baseFrame_ = engine.time().frameCount;
    // Playback reseeds at the same point as recording does below, so the draws that follow start
    // from the same state.
    if (const ReplayPlayer* player = ReplayPlayer::active()) {
        eng::Random::Seed(player->replay().seed);
        recording_ = false;
        return;
    }
    replay_ = Replay{};
    replay_.seed = eng::Random::Bits();
    eng::Random::Seed(replay_.seed);
    replay_.gameVersion = GameVersion();
    replay_.contentChecksum = ContentChecksum();
    // Without a positive step from the engine 1/120 s stands in, so dt is never zero; the viewer
    // divides by it to turn seconds into frames.
    replay_.dt = engine.time().deltaTime > 0.0f ? engine.time().deltaTime : 1.0f / 120.0f;
    // This scene's own copy has not woken yet: an instance now is one that lasted.
    replay_.managersBeforeRun = AdsManager::HasInstance();
    AdsManager::SetAnswerObserver([](bool ok, int code) { NoteVideoAnswer(ok, code); });
    SetScreenPressObserver(&ReplayRecorder::NoteScreenPress);
    for (std::string_view name : kRunSaveFiles)
        if (auto text = ReadDataFile(name, eng::file_caps::kSaveFile))
            replay_.saves.push_back({std::string(name), *text});
    replay_.events.reserve(kReservedEvents);
    // Without a readable best replay haveBest_ stays false, and the first end of this run becomes
    // the best whatever its score.
    if (auto best = LoadReplay(kBestReplay)) {
        haveBest_ = true;
        bestScore_ = best->outcome.score;
    }
    // The run's end writes the last replay anew: a damaged one is kept aside first.
    LoadReplay(kLastReplay);
    // The input callbacks drop what arrives while this is false, so it is set before the observer
    // is registered.
    recording_ = true;
    engine.input().SetObserver(this);
}

void ReplayRecorder::OnInit() {
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::GameEnd,
                                         GameEventHandler(this, &ReplayRecorder::OnGameEnd));
}

void ReplayRecorder::OnDestroyIns() {
    // The files of a run that has ended are waited for before the recorder goes away.
    writer_.Wait();
    // Tested before Release, which clears the flag. A recorder that did not record set no
    // observers and so takes none away.
    if (recording_) {
        AdsManager::SetAnswerObserver(nullptr);
        SetScreenPressObserver(nullptr);
    }
    Release();
}

void ReplayRecorder::Release() {
    eng::Engine* engine = eng::Engine::Current();
    // Takes back only its own registration; if another recorder has registered since, that one
    // keeps receiving input.
    if (engine && engine->input().observer() == this) engine->input().SetObserver(nullptr);
    recording_ = false;
}

uint32_t ReplayRecorder::FrameNow() const {
    // With the scene built at engine frame 120, something that happens in frame 345 is kept as
    // frame 225.
    return static_cast<uint32_t>(eng::Engine::Get().time().frameCount - baseFrame_);
}

void ReplayRecorder::Add(ReplayEvent event) {
    replay_.events.push_back(event);
}

void ReplayRecorder::OnPointerApplied(eng::PointerEvent::Type type, glm::vec2 position) {
    if (!recording_) return;
    ReplayEvent e;
    // Input is applied inside a frame, so it takes the current number. An event of frame 5 is
    // queued again by BeforeFrame just ahead of frame 5, which then applies it.
    e.frame = FrameNow();
    e.kind = type == eng::PointerEvent::Type::Down ? ReplayEventKind::PointerDown
                                                   : ReplayEventKind::PointerUp;
    e.x = position.x;
    e.y = position.y;
    Add(std::move(e));
}

void ReplayRecorder::OnKeyApplied(eng::Key key, bool down) {
    if (!recording_) return;
    ReplayEvent e;
    e.frame = FrameNow();
    e.kind = down ? ReplayEventKind::KeyDown : ReplayEventKind::KeyUp;
    e.a = static_cast<int32_t>(key);
    Add(std::move(e));
}

void ReplayRecorder::WaitForWrites() {
    if (HasInstance()) instance()->writer_.Wait();
}

// Comes between frames: a change after frame 5 has run is kept as 6, and playback hands it over
// before frame 6.
void ReplayRecorder::NoteFocus(bool focused) {
    if (ReplayRecorder* r = Recording())
        r->Add(Numbered(r->FrameNext(), ReplayEventKind::Focus, focused ? 1 : 0));
}

void ReplayRecorder::NoteBackground(bool inBackground) {
    if (ReplayRecorder* r = Recording())
        r->Add(Numbered(r->FrameNext(), ReplayEventKind::Background, inBackground ? 1 : 0));
}

// The answer arrives inside a frame, so it takes FrameNow, unlike the focus notes. Playback passes
// it to the dispatcher ahead of that same frame.
void ReplayRecorder::NoteVideoAnswer(bool ok, int code) {
    if (ReplayRecorder* r = Recording())
        r->Add(Numbered(r->FrameNow(), ReplayEventKind::VideoAnswer, ok ? 1 : 0, code));
}

void ReplayRecorder::NoteScreenPress(std::string_view screen, std::string_view handler) {
    if (ReplayRecorder* r = Recording()) {
        ReplayEvent press;
        press.frame = r->FrameNext();
        press.kind = ReplayEventKind::ScreenPress;
        // The player splits this at the first dot, so a screen name must not contain one; a
        // handler name may.
        press.text.append(screen).append(".").append(handler);
        r->Add(std::move(press));
    }
}

void ReplayRecorder::OnGameEnd() {
    if (!recording_ || !GameControl::HasInstance()) return;
    const GameData& data = GameControl::instance()->gameData();
    // A continued run comes here again. The events from before its first end are still in replay_,
    // so the later replay covers the whole run and only the outcome is replaced.
    replay_.outcome = {data.score, data.round, data.level, FrameNow()};
    if (replay_.outcome.frames > MaxReplayFrames(replay_.dt)) {
        // No replay of it could be read back; the records are saved as ever.
        eng::Log::Warning("this run lasted longer than a replay may hold; it is not kept");
        return;
    }
    std::string bytes = EncodeReplay(replay_);
    std::vector<std::pair<std::string, std::string>> files;
    // A continued run that is already the best stays so at its later end.
    if (!haveBest_ || replay_.outcome.score > bestScore_ || bestIsThisRun_) {
        // With a best of 300, an end at 300 leaves it alone and an end at 310 replaces it. If that
        // run continues and ends at 310 again, bestIsThisRun_ lets the longer replay be written
        // over its shorter one.
        haveBest_ = bestIsThisRun_ = true;
        bestScore_ = replay_.outcome.score;
        files.emplace_back(std::string(kBestReplay), bytes);
    }
    // The last use of the bytes, so they are moved; the best replay above needed a copy.
    files.emplace_back(std::string(kLastReplay), std::move(bytes));
    writer_.Write(std::move(files));
}

}  // namespace spinhole::replay
