#include "apps/sim/autoplay_planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"

namespace spinhole::sim {
namespace {

// The candidates, in seconds after a plan reaches the finger: hold throughout, let go
// throughout, hold then let go, let go then hold.
constexpr float kSwitchTimes[] = {0.15f, 0.35f, 0.6f};
constexpr float kForever = 1e9f;
constexpr size_t kKeptPlans = 8;

// Rating weights.
constexpr double kDeath = -1e6;
constexpr double kPerSecondAlive = 1e4;  // a later death leaves more time to react
// Field units between the ball and a deadly part (the model notes closer approaches only).
constexpr double kWantedClearance = FieldSnapshot::kClearanceWatch;
constexpr double kPerClearanceShort = 400;  // for each unit short of that
constexpr double kSafeFallSeconds = 1.0;    // free fall left before the centre at the end
constexpr double kPerFallSecondShort = 300;
constexpr double kLowHeight = 8;  // below this the centre is near
constexpr double kPerUnitLow = 20;
constexpr double kPerBounce = 30;
constexpr double kPerPoint = 2;
constexpr double kPerDegree = 0.2;
// The ball's place at these times (seconds from a decision) should be on the screen as it is now.
constexpr float kUnseenSampleSeconds[PlanOutcome::kSamples] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
constexpr double kPerUnseenSample = 150;
// How far outside the screen a sampled place still counts as seen (as for field parts).
constexpr float kSampleMargin = 1.5f;
constexpr float kSweepMargin = 5.0f;  // degrees

}  // namespace

double RatePlan(const BallRules& rules, const PlanOutcome& o) {
    if (o.died) return kDeath + kPerSecondAlive * o.deathTime;
    double v = 0;
    v -= kPerClearanceShort * std::max(0.0, kWantedClearance - static_cast<double>(o.minClearance));
    // Free fall from the end state to the centre (gravity as it then is).
    const double g = 0.5 * rules.gravity * (o.end.rewardLeft > 0 ? 3.0 : 1.0);
    const double drop = std::max(0.0, static_cast<double>(o.end.height - rules.deadHeight));
    const double u = o.end.velocity;
    const double fall =
        o.end.invincibleLeft > 0 ? kSafeFallSeconds : (u + std::sqrt(u * u + 2.0 * g * drop)) / g;
    v -= kPerFallSecondShort * std::max(0.0, kSafeFallSeconds - fall);
    v -= kPerUnitLow * std::max(0.0, kLowHeight - static_cast<double>(o.minHeight));
    v += kPerBounce * o.bounces + kPerPoint * o.points + kPerDegree * o.turned;
    return v;
}

AutoplayPlanner::AutoplayPlanner(PlannerOptions options) : options_(options) {
    candidates_.push_back({0, kForever});
    candidates_.push_back({0, 0});
    for (float t : kSwitchTimes) candidates_.push_back({0, t});
    for (float t : kSwitchTimes) candidates_.push_back({t, kForever});
}

bool AutoplayPlanner::TouchAt(double playTime) const {
    for (auto it = schedule_.rbegin(); it != schedule_.rend(); ++it)
        if (it->start <= playTime)
            return it->plan.Touching(static_cast<float>(playTime - it->start));
    return false;
}

int AutoplayPlanner::Choose(const BallRules& rules, const BallState& ball,
                            const FieldSnapshot& field, const std::vector<TouchPlan>& candidates,
                            float dt) {
    const size_t count = candidates.size();
    if (count == 0) return 0;
    const float reaction = std::max(0.0f, options_.reactionSeconds);
    const int reactionSteps = static_cast<int>(std::lround(reaction / dt));
    const int steps = reactionSteps + static_cast<int>(std::lround(options_.horizonSeconds / dt));
    const size_t width = static_cast<size_t>(steps);
    // Each plan's finger, step by step: what was decided before, then the plan.
    touch_.resize(count * width);
    const int committed = std::min(reactionSteps, steps);
    for (int k = 0; k < committed; ++k)
        touch_[static_cast<size_t>(k)] = TouchAt(playTime_ + k * static_cast<double>(dt));
    for (size_t c = 0; c < count; ++c) {
        uint8_t* row = touch_.data() + c * width;
        if (c > 0) std::copy(touch_.data(), touch_.data() + committed, row);
        for (int k = committed; k < steps; ++k)
            row[k] = candidates[c].Touching(static_cast<float>(k - reactionSteps) * dt);
    }
    // Plans in the order of their touches, so that each shares its longest common beginning
    // with the one before; a stack keeps the runners at the steps where later plans branch off.
    order_.resize(count);
    for (size_t c = 0; c < count; ++c) order_[c] = static_cast<uint32_t>(c);
    const uint8_t* touch = touch_.data();
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const int cmp = std::memcmp(touch + a * width, touch + b * width, width);
        return cmp < 0 || (cmp == 0 && a < b);
    });
    common_.assign(count, 0);
    for (size_t i = 1; i < count; ++i) {
        const uint8_t* a = touch + order_[i - 1] * width;
        const uint8_t* b = touch + order_[i] * width;
        int k = 0;
        while (k < steps && a[k] == b[k]) ++k;
        common_[i] = k;
    }
    int sampleSteps[PlanOutcome::kSamples];
    for (int i = 0; i < PlanOutcome::kSamples; ++i)
        sampleSteps[i] = static_cast<int>(std::lround(kUnseenSampleSeconds[i] / dt));
    if (stack_.size() < count + 1) stack_.resize(count + 1);
    stack_[0].Start(rules, ball, field, dt, sampleSteps);
    size_t depth = 1;  // stack_[0 .. depth) hold runners at rising steps of the current path

    int best = 0;
    double bestValue = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = order_[i];
        const uint8_t* plan = touch + c * width;
        while (depth > 1 && stack_[depth - 1].step() > common_[i]) --depth;
        work_.CopyFrom(stack_[depth - 1]);
        // The steps at which later plans leave this one, in rising order.
        branches_.clear();
        int lowest = steps;
        for (size_t j = i + 1; j < count; ++j) {
            lowest = std::min(lowest, common_[j]);
            if (lowest > work_.step() && (branches_.empty() || branches_.back() != lowest))
                branches_.push_back(lowest);
        }
        std::sort(branches_.begin(), branches_.end());
        for (int at : branches_) {
            work_.Run(plan, at);
            if (work_.died()) break;
            stack_[depth++].CopyFrom(work_);
        }
        work_.Run(plan, steps);
        const PlanOutcome o = work_.Outcome();
        double value = RatePlan(rules, o);
        // Rushing towards the edge of the screen means meeting what shows there too late.
        if (!o.died && screenChecks_)
            for (int s = 0; s < o.samples; ++s)
                if (!reader_.OnScreen({o.sampleX[s], 0, o.sampleZ[s]}, kSampleMargin))
                    value -= kPerUnseenSample;
        // Ties go to the earlier candidate, whatever order the plans were played in.
        if (i == 0 || value > bestValue || (value == bestValue && static_cast<int>(c) < best)) {
            best = static_cast<int>(c);
            bestValue = value;
        }
    }
    return best;
}

float AutoplayPlanner::Sweep(const BallRules& rules, const BallState& ball) const {
    // The farthest the ball can turn meanwhile (a circle power-up picked on the way aside).
    const float fastest = std::max({std::abs(ball.turnSpeed), rules.maxRotationSpeed,
                                    ball.circle ? rules.circleMaxSpeed : 0.0f});
    return fastest * Horizon() + kSweepMargin;
}

void AutoplayPlanner::Decide(const BallRules& rules, const BallState& ball, float dt) {
    const float reaction = std::max(0.0f, options_.reactionSeconds);
    field_.Prepare(ball.rotation, Horizon(), rules.radius, Sweep(rules, ball));
    const int best = Choose(rules, ball, field_, candidates_, dt);
    ++decisions_;
    const double start = playTime_ + reaction;
    // The new plan replaces whatever was to start after it.
    while (!schedule_.empty() && schedule_.back().start >= start) schedule_.pop_back();
    if (schedule_.size() >= kKeptPlans) schedule_.erase(schedule_.begin());
    schedule_.push_back({start, candidates_[static_cast<size_t>(best)]});
}

bool AutoplayPlanner::WantsTouch(eng::Engine& engine) {
    if (!GameControl::HasInstance()) return false;
    GameControl& control = *GameControl::instance();
    PlayerBall* ball = control.playerBall();
    const bool inPlay = control.IsInGame() && ball;
    if (!inPlay) {
        wasInPlay_ = false;
        return false;
    }
    if (!wasInPlay_) {
        // A new life: the ball starts again from rest at its start distance.
        wasInPlay_ = true;
        reader_.ForgetBall();
        schedule_.clear();
        playTime_ = 0;
        nextDecision_ = 0;
    }
    const float dt = engine.time().deltaTime > 0 ? engine.time().deltaTime : 1.0f / 120.0f;
    BallState state;
    reader_.WatchBall(*ball, dt, state);
    if (control.lockScoreBallAndPlayerMove()) return TouchAt(playTime_);  // frozen
    if (playTime_ + 1e-9 >= nextDecision_) {
        const BallRules rules = FieldReader::ReadRules(*ball);
        reader_.SetSweep(state.rotation, Sweep(rules, state), Horizon());
        reader_.ReadField(engine.time().time, field_);
        screenChecks_ = !reader_.seeWholeField;
        Decide(rules, state, dt);
        nextDecision_ = playTime_ + options_.decisionSeconds;
    }
    const bool touch = TouchAt(playTime_);
    playTime_ += dt;
    return touch;
}

}  // namespace spinhole::sim
