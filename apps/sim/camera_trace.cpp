/*
 * Records how the game looks through its camera: at a fixed interval, and on the frame a run ends,
 * AfterFrame writes one "camera" line with the screen places of the ball, the hole and the deadly
 * parts near the ball. World points pass through ScreenJson, so they come out in one reference
 * screen size. Barrier lives are counted before any line is built, and the part ids rest on those
 * numbers. AfterFrame therefore has to run on every frame with a frame number rising by one, since
 * a gap reads as a new life.
 */
#include "apps/sim/camera_trace.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/camera_framing.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"

namespace spinhole::sim {
namespace {

using Json = TraceWriter::Json;

// Places are scaled to this size whatever the viewport's: x = 270 in a 540 pixel wide view becomes
// 540.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

// Rounds to one decimal. The zero test turns a negative zero into a plain one: -0.04 rounds to
// -0.0 and comes back as 0.0.
double Tenth(float v) {
    const double r = std::round(static_cast<double>(v) * 10.0) / 10.0;
    return r == 0.0 ? 0.0 : r;
}

// [X, Y] in the reference screen, or null behind the lens.
Json ScreenJson(const eng::Camera& lens, const glm::vec3& world) {
    const glm::vec3 s = lens.WorldToScreenPoint(world);
    // Written as a negation so that a NaN depth gives null too.
    if (!(s.z > 0.0f)) return nullptr;
    // At least 1, so that an empty viewport does not divide by zero.
    const float w = static_cast<float>(std::max(lens.pixelWidth(), 1));
    const float h = static_cast<float>(std::max(lens.pixelHeight(), 1));
    return Json::array({Tenth(s.x / w * kReferenceWidth), Tenth(s.y / h * kReferenceHeight)});
}

// Always three entries, [id, X, Y]; behind the lens X and Y are null but the id stays.
Json PartJson(const eng::Camera& lens, const std::string& id, const glm::vec3& world) {
    Json part = Json::array({id});
    const Json at = ScreenJson(lens, world);
    part.push_back(at.is_null() ? Json(nullptr) : at[0]);
    part.push_back(at.is_null() ? Json(nullptr) : at[1]);
    return part;
}

}  // namespace

// Calls `visit(id, centre)` for each deadly part of `barrier`; the id names the barrier's
// life and the part: "life:part".
template <class Visit>
void CameraTrace::ForEachDeadlyPart(const BarrierBase& barrier, Visit visit) {
    const std::string life = LifeOf(*barrier.gameObject());
    int index = 0;
    for (eng::Transform* child : barrier.transform()->children()) {
        eng::GameObject& box = *child->gameObject();
        if (!box.name().starts_with("Dead")) continue;
        // Counted before the checks below, so a part keeps its number when a sibling is switched
        // off: with the second of three inactive, the ids end in 0 and 2.
        const int part = index++;
        const auto* collider = box.GetComponent<eng::Collider>();
        if (!box.activeInHierarchy() || !collider || !collider->worldShape().IsFinite()) continue;
        visit(life + ":" + std::to_string(part), collider->worldShape().center);
    }
}

namespace {

// The barrier that ended the run: dead where it stands (a whirlpool's catch is not).
const BarrierBase* Killer(const BallManager& balls) {
    if (!balls.barrierContent) return nullptr;
    for (eng::Transform* child : balls.barrierContent->children()) {
        eng::GameObject& go = *child->gameObject();
        if (!go.activeInHierarchy()) continue;
        const auto* barrier = go.GetComponent<BarrierBase>();
        if (barrier && barrier->isDead && !barrier->isActiveWhirlpool) return barrier;
    }
    return nullptr;
}

}  // namespace

namespace {
// Slot index in the upper half, generation in the lower, so a later object in the same slot gets
// its own entry.
uint64_t KeyOf(const eng::GameObject& go) {
    return (static_cast<uint64_t>(go.id().index) << 32) | go.id().generation;
}
}  // namespace

std::string CameraTrace::LifeOf(const eng::GameObject& go) {
    const auto at = lives_.find(KeyOf(go));
    return std::to_string(at == lives_.end() ? 0 : at->second.number);
}

void CameraTrace::CountLives(const eng::Transform& barrierContent, uint64_t frame) {
    // A pooled barrier keeps its object: each stretch of frames it is out on the field is
    // a life of its own.
    for (const eng::Transform* child : barrierContent.children()) {
        if (!child->gameObject()->activeInHierarchy()) continue;
        Life& life = lives_[KeyOf(*child->gameObject())];
        // Seen on frames 10, 11 and 15, a barrier keeps its number on 11 but gets a new one on 15,
        // as 11 + 1 is not 15.
        if (life.number == 0 || life.lastFrame + 1 != frame) life.number = ++livesCounted_;
        life.lastFrame = frame;
    }
}

void CameraTrace::AfterFrame(eng::Engine& engine, TraceWriter& trace, uint64_t frame) {
    if (!trace.writing() || !GameControl::HasInstance()) return;
    const GameControl& control = *GameControl::instance();
    const bool playing = control.IsInGame();
    // Needs last frame's wasPlaying_, so it comes before the update below; it holds for a single
    // frame per run.
    const bool ended = wasPlaying_ && control.gameData().gameState == GameState::End;
    wasPlaying_ = playing;
    const BallManager* balls = BallManager::HasInstance() ? BallManager::instance() : nullptr;
    // Must stay ahead of the interval check, or the skipped frames would split one life into many.
    if (balls && balls->barrierContent) CountLives(*balls->barrierContent, frame);
    if (frame % kCameraTraceEvery != 0 && !ended) return;
    const PlayerBall* ball = control.playerBall();
    const CameraFraming* framing = engine.FindObjectOfType<CameraFraming>();
    const eng::Camera* lens = framing ? framing->lens.get() : nullptr;
    if (!ball || !lens || !framing->blackHole) return;

    const glm::vec3 at = ball->transform()->position();
    Json line = trace.Line("camera");
    line["fov"] = TraceWriter::Round(lens->fieldOfView);
    line["ball"] = ScreenJson(*lens, at);
    line["hole"] = ScreenJson(*lens, framing->blackHole->position());
    line["play"] = playing;
    Json deadly = Json::array();
    if (balls && balls->barrierContent) {
        for (eng::Transform* child : balls->barrierContent->children()) {
            eng::GameObject& go = *child->gameObject();
            if (!go.activeInHierarchy()) continue;
            const auto* barrier = go.GetComponent<BarrierBase>();
            if (!barrier || barrier->isDead || !barrier->hasInit) continue;
            const glm::vec3 p = barrier->transform()->position();
            // Measured in the field plane to the barrier's own position, so its parts may lie
            // somewhat nearer or farther.
            if (std::hypot(p.x - at.x, p.z - at.z) > kCameraTraceReach) continue;
            ForEachDeadlyPart(*barrier, [&](const std::string& id, const glm::vec3& centre) {
                deadly.push_back(PartJson(*lens, id, centre));
            });
        }
    }
    line["deadly"] = std::move(deadly);
    if (ended) {
        // Looked for before the height is tested, so a barrier death close to the centre still
        // counts as "block".
        const BarrierBase* killer = balls ? Killer(*balls) : nullptr;
        if (killer) {
            // Of its deadly parts, the one nearest the ball.
            line["end"] = "block";
            float nearest = 1e30f;
            ForEachDeadlyPart(*killer, [&](const std::string& id, const glm::vec3& centre) {
                const float d = glm::length(centre - at);
                if (d >= nearest) return;
                nearest = d;
                line["by"] = PartJson(*lens, id, centre);
            });
        } else {
            line["end"] = ball->height <= ball->deadHeight ? "hole" : "other";
        }
    }
    trace.Write(line);
}

}  // namespace spinhole::sim
