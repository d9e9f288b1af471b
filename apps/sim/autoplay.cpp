#include "apps/sim/autoplay.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"

namespace spinhole::sim {
namespace {

// The bot looks along the arc the ball would sweep while turning: if a barrier sits there
// it lets go (the ball stops turning and drops onto what lies below); otherwise it holds,
// turning through score balls to keep bouncing out. Near the centre it always holds.
constexpr float kLookAheadDegrees[] = {3.0f, 7.0f, 11.0f, 15.0f, 19.0f};
constexpr float kProbeRadius = 1.6f;
constexpr float kAlwaysHoldBelow = 7.0f;

glm::vec3 FieldPoint(float rotationDegrees, float height) {
    const float r = glm::radians(rotationDegrees);
    return {height * std::sin(r), 0.0f, height * std::cos(r)};
}

}  // namespace

bool AutoplayBot::WantsTouch(eng::Engine&) {
    if (!GameControl::HasInstance()) return false;
    GameControl* control = GameControl::instance();
    PlayerBall* ball = control->playerBall();
    if (!control->IsInGame() || !ball) return false;
    if (ball->height < kAlwaysHoldBelow) return true;
    static const eng::LayerMask barriers = eng::LayerMask::GetMask({"Barrier"});
    eng::Collider* hits[4];
    for (float ahead : kLookAheadDegrees) {
        const glm::vec3 probe = FieldPoint(ball->rotation + ahead, ball->height);
        if (eng::Physics::OverlapSphereNonAlloc(probe, kProbeRadius, hits, 4, barriers) > 0)
            return false;
    }
    return true;
}

void AutoplayBot::PressMenus(eng::Engine&) {}

}  // namespace spinhole::sim
