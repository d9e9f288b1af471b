#include "apps/sim/autoplay.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/screens/screen_press.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"

namespace spinhole::sim {
namespace {

// The bot looks along the arc the ball would sweep while turning: if a barrier sits there
// it lets go (the ball stops turning and drops onto what lies below); otherwise it holds,
// turning through score balls to keep bouncing out. Near the centre it always holds.
constexpr float kLookFromDegrees = 3.0f;
constexpr float kLookToDegrees = 19.0f;
constexpr float kClearance = 1.6f;  // how close (in field units) a barrier may pass
constexpr float kAlwaysHoldBelow = 7.0f;
constexpr int kMaxHits = 32;

glm::vec3 FieldPoint(float rotationDegrees, float height) {
    const float r = glm::radians(rotationDegrees);
    return {height * std::sin(r), 0.0f, height * std::cos(r)};
}

// Degrees from `from` forward to `to`, in [0, 360).
float DegreesAhead(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

bool AutoplayBot::WantsTouch(eng::Engine& engine) {
    return steering_ == Steering::Weak ? WeakWantsTouch() : planner_.WantsTouch(engine);
}

bool AutoplayBot::WeakWantsTouch() {
    if (!GameControl::HasInstance()) return false;
    GameControl* control = GameControl::instance();
    PlayerBall* ball = control->playerBall();
    if (!control->IsInGame() || !ball) return false;
    const float h = ball->height;
    if (h < kAlwaysHoldBelow) return true;
    // One query over the whole arc ahead, then a precise look at what it found.
    const float mid = (kLookFromDegrees + kLookToDegrees) * 0.5f;
    const float halfChord = h * std::sin(glm::radians((kLookToDegrees - kLookFromDegrees) * 0.5f));
    static const eng::LayerMask barriers = eng::LayerMask::GetMask({"Barrier"});
    eng::Collider* hits[kMaxHits];
    const int n = eng::Physics::OverlapSphereNonAlloc(
        FieldPoint(ball->rotation + mid, h), halfChord + kClearance, hits, kMaxHits, barriers);
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = hits[i]->transform()->position();
        const float distance = std::sqrt(p.x * p.x + p.z * p.z);
        const float angle = glm::degrees(std::atan2(p.x, p.z));
        const float ahead = DegreesAhead(ball->rotation, angle);
        if (ahead <= kLookToDegrees && std::abs(distance - h) < kClearance + 1.5f) return false;
    }
    return true;
}

void AutoplayBot::PressMenus(eng::Engine& engine) {
    struct Press {
        const char* screen;
        const char* handler;
    };
    static constexpr Press kPresses[] = {
        {"UIMain", "OnBtnPlayClick"},
        {"UIResurrection", "OnBtnCancelClick"},
        {"UIGameOver", "OnRestartBtnClick"},
    };
    constexpr double kDwellSeconds = 0.5;
    if (!UIManager::HasInstance()) return;
    const double now = engine.time().time;
    for (const Press& press : kPresses) {
        UIBase* open = UIManager::instance()->GetOpenUI(press.screen);
        if (!open) continue;
        if (waitingScreen_ != press.screen) {
            waitingScreen_ = press.screen;
            openSince_ = now;
            return;
        }
        if (now - openSince_ < kDwellSeconds) return;
        waitingScreen_ = nullptr;
        PressOpenScreen(press.screen, press.handler);
        return;
    }
    waitingScreen_ = nullptr;
}

}  // namespace spinhole::sim
