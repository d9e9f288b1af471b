/*
 * Remembers when each kind of power-up was picked and shows the latest pick that still lasts.
 * OnPickProp stamps the time; every Update asks Measure for the share left, drops picks that have
 * run out, and passes the winner to ShowKind. A pick time below zero means that the kind is not in
 * action.
 */
#include "game/screens/power_up_badge.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/player_ball.h"

namespace spinhole {

std::string_view PowerUpBadge::IconPath(PropEnum kind) {
    // Literals, so that switching the badge's icon makes no string.
    static constexpr std::string_view kPaths[] = {"Texture/Prop/Prop_01", "Texture/Prop/Prop_02",
                                                  "Texture/Prop/Prop_03", "Texture/Prop/Prop_04",
                                                  "Texture/Prop/Prop_05", "Texture/Prop/Prop_06",
                                                  "Texture/Prop/Prop_07"};
    // Kinds count from 1 and the array from 0; the clamp keeps a value outside 1..7 within the
    // array.
    return kPaths[std::clamp(static_cast<int>(kind), 1, 7) - 1];
}

eng::Color PowerUpBadge::KindColor(PropEnum kind) {
    switch (kind) {
        case PropEnum::Whirlpool:
            return {0.3f, 0.4f, 1.0f, 1};
        case PropEnum::Burst:
            return {1.0f, 0.45f, 0.1f, 1};
        case PropEnum::Magnet:
            return {0.9f, 0.2f, 0.3f, 1};
        case PropEnum::Jump:
            return {0.3f, 0.85f, 0.4f, 1};
        case PropEnum::Reward:
            return {1.0f, 0.75f, 0.15f, 1};
        case PropEnum::Circle:
            return {0.6f, 0.3f, 1.0f, 1};
        case PropEnum::Invincibility:
            return {0.2f, 0.8f, 0.95f, 1};
    }
    return eng::Color::White();
}

void PowerUpBadge::Start() {
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::OnPickProp,
                                         GameEventHandler(this, &PowerUpBadge::OnPickProp));
    if (eng::GameObject* b = body.get()) b->SetActive(false);
}

void PowerUpBadge::OnDestroy() {
    // The handler is built again from the same object and method, to match the one added in Start.
    if (GameEvents::HasInstance())
        GameEvents::instance()->RemoveEvent(GameEventType::OnPickProp,
                                            GameEventHandler(this, &PowerUpBadge::OnPickProp));
}

void PowerUpBadge::OnPickProp(const GameEventPayload& payload) {
    const PropEnum kind = GameUtils::GetPropEnumById(PayloadText(payload, 0));
    const int k = static_cast<int>(kind);
    // Keeps the index inside pickedAt_; slot 0 stands for no power-up and is never stamped.
    if (k <= 0 || k >= kKinds) return;
    pickedAt_[k] = eng::Time::time();
}

void PowerUpBadge::ShowKind(PropEnum kind) {
    if (kind == kind_) return;
    kind_ = kind;
    // With nothing to show, the old icon and colours stay, as Update hides the body.
    if (static_cast<int>(kind) == 0) return;
    if (eng::Image* i = icon.get()) i->SetPicturePath(IconPath(kind));
    if (eng::Image* d = disc.get()) d->color = KindColor(kind);
    if (eng::Image* r = ring.get()) {
        const eng::Color c = KindColor(kind);
        // Lifts each channel into 0.55..1, so the ring is a paler tint of the disc: Burst's {1.0,
        // 0.45, 0.1} becomes about {1.0, 0.75, 0.6}.
        r->color = {0.55f + 0.45f * c.r, 0.55f + 0.45f * c.g, 0.55f + 0.45f * c.b, 1};
    }
}

float PowerUpBadge::Measure(PropEnum kind) const {
    const GameControl* control = GameControl::HasInstance() ? GameControl::instance() : nullptr;
    const PlayerBall* ball = control ? control->playerBall() : nullptr;
    // Zero makes Update forget the pick, so leaving the game also clears power-ups still running.
    if (!control || !ball || !control->IsInGame()) return 0.0f;
    const float since = eng::Time::time() - pickedAt_[static_cast<int>(kind)];
    const auto share = [](float left, float total) {
        return total > 0.0f ? std::clamp(left / total, 0.0f, 1.0f) : 0.0f;
    };
    switch (kind) {
        case PropEnum::Whirlpool:
        case PropEnum::Burst:
            // A quarter of a second after the pick this gives 0.75.
            return share(kInstantSeconds - since, kInstantSeconds);
        case PropEnum::Magnet:
            return share(control->magnetTime - since, control->magnetTime);
        case PropEnum::Reward:
            return share(ball->rewardRemainTime, control->rewardTime);
        case PropEnum::Invincibility:
            return share(ball->invincibilityRemainTime, control->invincibilityTime);
        case PropEnum::Circle: {
            if (!ball->isActiveCircle) return 0.0f;
            // The time the spin needs to reach its top speed at its rate of gain: a maximum of 600
            // gained at 200 a second gives 3 seconds.
            const float total = control->circleRotationAdditionSpeed > 0.0f
                                    ? control->circleMaxSpeed / control->circleRotationAdditionSpeed
                                    : 1.0f;
            // The estimate may run out while the ball still spins. The floor of 0.05 keeps the
            // pick alive until isActiveCircle turns false, because 0 would drop it for good.
            return std::max(share(total - since, total), 0.05f);
        }
        case PropEnum::Jump:
            // A jump has no clock to measure, so the ring stays full until the state changes.
            return ball->activePropState == GameUtils::activeJump ? 1.0f : 0.0f;
    }
    return 0.0f;
}

void PowerUpBadge::Update() {
    // The latest pick that still lasts.
    PropEnum shown{};
    float latest = -1.0f;
    remaining_ = 0.0f;
    for (int k = 1; k < kKinds; ++k) {
        // An older pick is skipped without being measured, and keeps its time. With kind 3 picked
        // at 10 s and kind 5 at 8 s, 3 is shown and 5 passed over; once 3 measures 0, latest stays
        // at -1 and 5 is taken in the same pass.
        if (pickedAt_[k] < 0.0f || pickedAt_[k] < latest) continue;
        const float left = Measure(static_cast<PropEnum>(k));
        if (left <= 0.0f) {
            pickedAt_[k] = -1.0f;  // over: not looked at again until picked again
            continue;
        }
        shown = static_cast<PropEnum>(k);
        latest = pickedAt_[k];
        remaining_ = left;
    }
    // Icon and colours are set before the body is switched on, so it does not appear with those of
    // the previous kind.
    ShowKind(shown);
    eng::GameObject* b = body.get();
    if (!b) return;
    const bool on = remaining_ > 0.0f;
    if (b->activeSelf() != on) b->SetActive(on);
    if (eng::Image* r = ring.get()) r->fillAmount = remaining_;
}

}  // namespace spinhole
