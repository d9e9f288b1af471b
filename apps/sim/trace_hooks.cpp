/*
 * Records what a simulated run does by turning notifications from the engine and the game into
 * trace lines. The TraceHooks constructor registers the callbacks; each starts a line with
 * TraceWriter::Line, adds its fields and writes it at once, so lines stand in the order of the
 * notifications. Time and frame come from the writer's last SetClock, so the clock must be set
 * before a step's work begins. PressScreenHandler goes the other way and presses a named handler
 * on an open screen.
 */
#include "apps/sim/trace_hooks.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/ads/ads_interface.h"
#include "game/audio/audio_manager.h"
#include "game/foundation/game_events.h"
#include "game/foundation/json_save_utils.h"
#include "game/gameplay/ball_manager.h"
#include "game/screens/screen_press.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"
#include "game/telemetry/talk_data_manager.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole::sim {
namespace {

// Keeps the payload's order. A position becomes an inner array of rounded numbers: 3, "a" and
// (1.23456, 0, 2) give [3, "a", [1.2346, 0.0, 2.0]].
TraceWriter::Json PayloadJson(const GameEventPayload& payload) {
    auto array = TraceWriter::Json::array();
    for (const GameEventValue& value : payload) {
        if (auto* i = std::get_if<int32_t>(&value)) {
            array.push_back(*i);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            array.push_back(*text);
        } else if (auto* p = std::get_if<glm::vec3>(&value)) {
            array.push_back(
                {TraceWriter::Round(p->x), TraceWriter::Round(p->y), TraceWriter::Round(p->z)});
        }
    }
    return array;
}

}  // namespace

// `trace_` refers to the caller's writer, which must outlive the hooks. The callbacks capture
// `this`, so the object must stay at its address.
TraceHooks::TraceHooks(eng::Engine& engine, TraceWriter& trace) : trace_(trace) {
    // The log is the process's: lines of engines on other threads are theirs, not this
    // run's (lines of threads that run no engine, such as an SDK's, are kept).
    logSink_ = eng::Log::AddSink(
        [this, own = &engine.context()](eng::LogLevel level, std::string_view text) {
            const eng::EngineContext* logging = eng::EngineContext::Current();
            // Without a trace file the callbacks return before Write, so their notifications are
            // missing from the writer's line count too.
            if (!trace_.writing() || (logging && logging != own)) return;
            auto line = trace_.Line("log");
            line["level"] = eng::LogLevelName(level);
            line["text"] = text;
            trace_.Write(line);
        });
    engine.scenes().AddLoadListener([this](const std::string& name) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("scene");
        line["name"] = name;
        trace_.Write(line);
    });
    GameEvents::SetEmitObserver([this](GameEventType type, const GameEventPayload& payload) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("event");
        line["type"] = GameEventTypeName(type);
        line["payload"] = PayloadJson(payload);
        trace_.Write(line);
    });
    BallManager::SetSpawnObserver([this](const std::string& templatePath, const std::string& id,
                                         float rotation, float height, float playerRotation) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("spawn");
        line["template"] = templatePath;
        line["id"] = id;
        line["rotation"] = TraceWriter::Round(rotation);
        line["height"] = TraceWriter::Round(height);
        line["player_rotation"] = TraceWriter::Round(playerRotation);
        trace_.Write(line);
    });
    // ReadSoundCalls reads these lines back: the op "music" marks a music track and any other op
    // an effect, so the field names and that word must match what it expects.
    AudioManager::SetSoundObserver([this](std::string_view kind, std::string_view path) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("sound");
        line["op"] = kind;
        line["path"] = path;
        trace_.Write(line);
    });
    UIManager::SetScreenObserver([this](std::string_view action, std::string_view name) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("ui");
        line["op"] = action;
        line["name"] = name;
        trace_.Write(line);
    });
    AdsTrace::SetObserver([this](const AdsTrace::Note& note) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("ad");
        line["op"] = note.op;
        line["network"] = note.network;
        line["request"] = note.request;
        // For other ops `ok` and `code` are left out, so a reader cannot take a default for a
        // result.
        if (note.op == "answer") {
            line["ok"] = note.ok;
            line["code"] = note.code;
        }
        trace_.Write(line);
    });
    TalkDataManager::SetEventObserver(
        [this](std::string_view eventId, const std::optional<TKEventParams>& params) {
            if (!trace_.writing()) return;
            auto line = trace_.Line("analytics");
            line["id"] = eventId;
            // `map` refers to the object inside `line`. An ordered_json object keeps its fields in
            // a vector, so adding a field to `line` while `map` is in use could leave it dangling.
            // Without params the object stays empty.
            auto& map = line["params"] = TraceWriter::Json::object();
            if (params)
                for (const auto& [key, value] : *params) map[key] = value;
            trace_.Write(line);
        });
    GuideManager::SetGuideObserver([this](std::string_view op, GuideId id) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("guide");
        line["op"] = op;
        line["id"] = static_cast<int32_t>(id);
        trace_.Write(line);
    });
    JsonSaveUtils::SetSaveObserver([this](std::string_view file) {
        if (!trace_.writing()) return;
        auto line = trace_.Line("save");
        line["file"] = file;
        trace_.Write(line);
    });
}

// These callbacks hold `this` and are registered outside the object, so they must be cleared
// before it goes. An observer added to the constructor needs its reset here too.
TraceHooks::~TraceHooks() {
    eng::Log::RemoveSink(logSink_);
    GameEvents::SetEmitObserver(nullptr);
    BallManager::SetSpawnObserver(nullptr);
    AudioManager::SetSoundObserver(nullptr);
    JsonSaveUtils::SetSaveObserver(nullptr);
    AdsTrace::SetObserver(nullptr);
    GuideManager::SetGuideObserver(nullptr);
    UIManager::SetScreenObserver(nullptr);
    TalkDataManager::SetEventObserver(nullptr);
}

void PressScreenHandler(eng::Engine&, const std::string& screen, const std::string& handler) {
    // HasInstance is asked first, so a press while there is no UI manager ends in the same warning
    // as a screen that is not open.
    UIBase* open = UIManager::HasInstance() ? UIManager::instance()->GetOpenUI(screen) : nullptr;
    if (!open) {
        eng::Log::Warning("input: no open screen " + screen + " to press " + handler + " on");
        return;
    }
    if (!PressOpenScreen(screen, handler))
        eng::Log::Warning("input: screen " + screen + " has no handler " + handler);
}

}  // namespace spinhole::sim
