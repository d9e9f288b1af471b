#pragma once
// The planning steering of the autoplay bot. Every `decisionSeconds` of play it looks at the
// ball and the field parts the player has seen, plays a handful of touch plans (hold or let
// go, switching once) about a second ahead on its copy of the ball's motion, and keeps the
// safest plan that scores. Like a player it reacts late: a plan chosen now only reaches the
// finger `reactionSeconds` later, and until then the finger does what was decided before.
// It reads nothing a player could not see, uses no random numbers (a run stays reproducible
// from its seed) and allocates nothing once warm.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apps/sim/autoplay_field.h"
#include "apps/sim/autoplay_model.h"

namespace eng {
class Engine;
}

namespace spinhole::sim {

struct PlannerOptions {
    float reactionSeconds = 0.15f;
    float decisionSeconds = 0.125f;
    float horizonSeconds = 0.85f;  // how far each plan looks past the reaction (1 s in all)
};

// A touch plan: the finger is down from `holdFrom` to `holdUntil`, in seconds after the plan
// reaches the finger.
struct TouchPlan {
    float holdFrom = 0;
    float holdUntil = 0;
    bool Touching(float t) const { return t >= holdFrom && t < holdUntil; }
};

// How good an outcome is: any survival beats any death, a later death beats an earlier one;
// among survivors clearance from deadly parts, a safe end (time left before the centre),
// bounces, points and turning (rounds) count.
double RatePlan(const BallRules& rules, const PlanOutcome& outcome);

class AutoplayPlanner {
public:
    explicit AutoplayPlanner(PlannerOptions options = {});

    // Called once per frame before it runs; true while the finger should be down.
    bool WantsTouch(eng::Engine& engine);

    // Chooses among `candidates` for `ball` on `field` (prepared): the index of the best plan.
    // Until a plan reaches the finger, the plans chosen before hold it.
    int Choose(const BallRules& rules, const BallState& ball, const FieldSnapshot& field,
               const std::vector<TouchPlan>& candidates, float dt);

    uint64_t decisions() const { return decisions_; }

private:
    struct Scheduled {
        double start = 0;  // play time at which the plan reaches the finger
        TouchPlan plan;
    };
    bool TouchAt(double playTime) const;
    // Seconds from a decision to the end of its plans, and how far the ball can turn in them.
    float Horizon() const {
        return std::max(0.0f, options_.reactionSeconds) + options_.horizonSeconds;
    }
    float Sweep(const BallRules& rules, const BallState& ball) const;
    void Decide(const BallRules& rules, const BallState& ball, float dt);

    PlannerOptions options_;
    FieldReader reader_;
    FieldSnapshot field_;
    std::vector<TouchPlan> candidates_;
    std::vector<Scheduled> schedule_;  // by start; the latest begun plan holds the finger
    std::vector<uint8_t> touch_;       // every plan's finger by step, one row per plan
    std::vector<uint32_t> order_;
    std::vector<int> common_, branches_;
    std::vector<PlanRunner> stack_;
    PlanRunner work_;
    double playTime_ = 0;  // seconds the ball has moved this life
    double nextDecision_ = 0;
    bool wasInPlay_ = false;
    bool screenChecks_ = false;
    bool danger_ = false;
    uint64_t decisions_ = 0;
};

}  // namespace spinhole::sim
