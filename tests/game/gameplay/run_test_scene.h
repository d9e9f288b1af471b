/*
 * Puts a run together on an engine the caller owns and lets a test drive it frame by frame.
 * RunScene creates the managers, the controller and the ball and keeps pointers to them; the
 * recording classes override virtual calls and write them into vectors instead of acting on them.
 * A test calls StartRun first, then acts through the controller or steps time, and reads the
 * vectors afterwards. EventRecorder does the same for the event bus and hears what is emitted from
 * its construction on.
 */
#pragma once
// A small game scene built in code for the run-control, player-ball and feedback tests: the
// event bus, pools, effects, the run controller, a player ball with its input and model, and
// recording stand-ins for the screens, audio, records, analytics and tutorial.

#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/render/world_text.h"
#include "game/audio/audio_manager.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/add_score_item.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/particle_anim.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/player_ball_anim_control.h"
#include "game/gameplay/player_input.h"
#include "game/progress/player_manager.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_relife_time.h"
#include "game/telemetry/talk_data_manager.h"
#include "game/tutorial/guide_manager.h"
#include "tests/support/recording_talk_data.h"

namespace spinhole::testing {

// Every frame of a test has this fixed length, so timings come out the same on each run and are
// exact to about 8 ms.
inline constexpr float kStep = 1.0f / 120.0f;

// The run controller with its private steps in reach of the tests.
class TestGameControl : public GameControl {
public:
    using GameControl::ChangeMusic;
    using GameControl::ResumeFightMusic;
};

// The countdown screen, finished by hand.
class TestCountdown : public UIRelifeTime {
public:
    // Ends the countdown at once by calling its end callback; without a callback it does nothing.
    void Finish() {
        if (endCb) endCb();
    }
};

// Opens no real screen. The caller gets null for every panel except "UIRelifeTime", and for that
// one too until a test has set countdown.
class RecordingUIManager : public UIManager {
public:
    std::vector<std::string> opened;
    eng::GameObject* countdown = nullptr;  // returned for "UIRelifeTime" when set

    eng::GameObject* OpenUI(std::string_view panelPath, const std::any&) override {
        opened.emplace_back(panelPath);
        return panelPath == "UIRelifeTime" ? countdown : nullptr;
    }
};

// Plays nothing and keeps the calls in order, music and effects apart. Tests clear or measure the
// lists to look at one stretch of a run.
class RecordingAudioManager : public AudioManager {
public:
    struct Music {
        std::string path;
        bool fadeIn;
        bool force;
        // Lets a test compare a whole entry, path and both flags, in one check.
        bool operator==(const Music&) const = default;
    };
    std::vector<Music> music;
    std::vector<std::string> effects;

    void PlayMusic(std::string_view path, bool fadeIn, bool force) override {
        music.push_back({std::string(path), fadeIn, force});
    }
    int PlayEffect(std::string_view path, bool) override {
        effects.emplace_back(path);
        // The number returned is the length of the list after the call, so the first effect gets 1
        // and a cleared list starts again from 1.
        return static_cast<int>(effects.size());
    }
};

class RecordingPlayerManager : public PlayerManager {
public:
    struct Record {
        int32_t score, round, level;
        float height;
    };
    std::vector<Record> records;
    // Notes the call without touching the stored best, so a new record does not raise highScore
    // here; a test does that with SetBest.
    void RecordHighScore(int32_t score, int32_t round, int32_t level, float height) override {
        records.push_back({score, round, level, height});
    }
    void SetBest(int32_t best) { playerData_.highScore = best; }
};

using testing_support::RecordingTalkData;

class RecordingGuide : public GuideManager {
public:
    // The answer HasGuide gives, which a test may change at any time. CheckGuide starts no guide
    // and just lists the ids asked for.
    bool hasGuide = true;
    std::vector<GuideId> checks;
    bool HasGuide() override { return hasGuide; }
    void CheckGuide(GuideId id) override { checks.push_back(id); }
};

// Records every emission of the bus, by type.
class EventRecorder {
public:
    // Subscribes one listener per event type, because the handler receives a payload without its
    // type. The listeners sit behind unique_ptr so that the addresses given to the bus stay valid
    // when the vector grows. Each also points back to this recorder, which must therefore stay
    // where it was built.
    explicit EventRecorder(GameEvents& bus) {
        for (size_t i = 0; i < kGameEventTypeCount; ++i) {
            auto type = static_cast<GameEventType>(i);
            handlers_.push_back(std::make_unique<Listener>(this, type));
            bus.AddEvent(type, {handlers_.back().get(), &Listener::On});
        }
    }
    struct Emission {
        GameEventType type;
        GameEventPayload payload;
    };
    // In order of emission, oldest first, across the types.
    std::vector<Emission> emissions;
    int Count(GameEventType type) const {
        int n = 0;
        for (const Emission& e : emissions) n += e.type == type;
        return n;
    }
    std::vector<GameEventType> Types() const {
        std::vector<GameEventType> out;
        for (const Emission& e : emissions) out.push_back(e.type);
        return out;
    }
    // Forgets what was heard but keeps the subscriptions, so later events are still recorded.
    void Clear() { emissions.clear(); }

private:
    struct Listener {
        EventRecorder* owner;
        GameEventType type;
        Listener(EventRecorder* o, GameEventType t) : owner(o), type(t) {}
        void On(const GameEventPayload& payload) { owner->emissions.push_back({type, payload}); }
    };
    std::vector<std::unique_ptr<Listener>> handlers_;
};

// A floating-text template: a world text on a child, which a clip "AddScore" of `clipLength`
// raises.
inline void RegisterAddScoreItemTemplate(eng::Engine& engine, float clipLength = 1.0f) {
    // The length is captured by value, since the builder can run after this function has returned.
    engine.assets().RegisterTemplate(
        std::string(AddScoreItem::kPrefabPath), [clipLength](eng::GameObject& root) {
            auto* item = root.AddComponent<AddScoreItem>();
            eng::GameObject* textGo = root.engine().CreateGameObject("Text", root.transform());
            item->scoreText = textGo->AddComponent<eng::WorldText>();
            item->anim = textGo->AddComponent<eng::Animation>();  // the clip moves the text
            eng::AnimationClip clip;
            clip.name = std::string(AddScoreItem::kClipName);
            clip.length = clipLength;
            // The text rises by 2 whatever the length: a clip of 0.5 s lifts it twice as fast as
            // one of 1 s.
            clip.localPosition = {{0, {0, 0, 0}}, {clipLength, {0, 2, 0}}};
            item->anim->AddClip(std::move(clip));
        });
}

// Holds a reference to the engine and plain pointers to components on the engine's objects, and
// frees none of them itself, so the engine must outlive it. guide stays null unless asked for in
// the constructor.
struct RunScene {
    eng::Engine& engine;
    GameEvents* events = nullptr;
    GameObjectPoolMgr* pools = nullptr;
    EffectManager* effects = nullptr;
    TestGameControl* control = nullptr;
    RecordingUIManager* ui = nullptr;
    RecordingAudioManager* audio = nullptr;
    RecordingPlayerManager* records = nullptr;
    RecordingTalkData* analytics = nullptr;
    RecordingGuide* guide = nullptr;
    PlayerBall* ball = nullptr;
    PlayerBallAnimControl* model = nullptr;
    eng::Animation* modelAnim = nullptr;

    explicit RunScene(eng::Engine& e, bool withGuide = false) : engine(e) {
        // Lasts to the end of the constructor, so the links between ball, model and animation are
        // set while it is still open.
        eng::Engine::ConstructionScope scope(engine);
        auto add = [&](const char* name) { return engine.CreateGameObject(name); };
        events = add("GameEvents")->AddComponent<GameEvents>();
        pools = add("Pools")->AddComponent<GameObjectPoolMgr>();
        effects = add("Effects")->AddComponent<EffectManager>();
        ui = add("UI")->AddComponent<RecordingUIManager>();
        audio = add("Audio")->AddComponent<RecordingAudioManager>();
        records = add("Records")->AddComponent<RecordingPlayerManager>();
        analytics = add("Analytics")->AddComponent<RecordingTalkData>();
        if (withGuide) guide = add("Guide")->AddComponent<RecordingGuide>();
        control = add("GameControl")->AddComponent<TestGameControl>();
        eng::GameObject* ballGo = add("PlayerBall");
        ballGo->SetTag("Player");
        ballGo->AddComponent<PlayerInput>();
        ball = ballGo->AddComponent<PlayerBall>();
        eng::GameObject* modelGo = engine.CreateGameObject("Model", ballGo->transform());
        model = modelGo->AddComponent<PlayerBallAnimControl>();
        modelAnim = modelGo->AddComponent<eng::Animation>();
        // These clips have a name and a length but no keys, enough for the model to play them by
        // name without moving anything.
        for (const char* name : {"change", "down"}) {
            eng::AnimationClip clip;
            clip.name = name;
            clip.length = 0.2f;
            modelAnim->AddClip(std::move(clip));
        }
        model->ballAnimator = modelAnim;
        ball->ballAnimControl = model;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    // Rounds to the nearest whole frame: 0.29 s is 34.8 frames and runs 35, 0.02 s is 2.4 and runs
    // 2, and less than half a frame runs none. Each call rounds on its own, so several short runs
    // can differ from one long run.
    void Run(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
    // The two delayed starts: prestart in the first frame, the start in the second.
    void StartRun() { Step(2); }
};

}  // namespace spinhole::testing
