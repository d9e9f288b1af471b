/*
 * Pulses a sprite's alpha from the player ball's half turn until the AddRound event. Update polls
 * the rotation and starts the looping sequence, StopRoundAnim ends it with a short fade, and
 * inPlayRoundAnim keeps either from acting twice in a row.
 */
#include "game/gameplay/round_line.h"

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_control.h"

namespace spinhole {
namespace {

eng::TweenHandle FadeSprite(eng::SpriteRenderer* sprite, float to, float duration) {
    return eng::Tweens::To(
        sprite, [sprite] { return sprite->alpha(); }, [sprite](float a) { sprite->SetAlpha(a); },
        to, duration);
}

}  // namespace

void RoundLine::Awake() {
    spriteRenderer = GetComponent<eng::SpriteRenderer>();
}

void RoundLine::Start() {
    if (spriteRenderer) spriteRenderer->SetAlpha(0.0f);
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::AddRound,
                                         GameEventHandler(this, &RoundLine::StopRoundAnim));
}

void RoundLine::Update() {
    if (inPlayRoundAnim || !GameControl::HasInstance()) return;
    GameControl* control = GameControl::instance();
    if (control->IsInGame() && control->GetPlayerBallRotation() >= 180.0f) StartRoundAnim();
}

void RoundLine::StartRoundAnim() {
    if (inPlayRoundAnim) return;
    inPlayRoundAnim = true;
    curAnim.Kill();
    if (!spriteRenderer) return;
    curAnim = eng::Tweens::Sequence(this);
    // One pulse takes 0.4 s: 0.2 s up to 0.7 and 0.2 s back to 0.
    curAnim.Append(FadeSprite(spriteRenderer, 0.7f, 0.2f))
        .Append(FadeSprite(spriteRenderer, 0.0f, 0.2f))
        .SetLoops(-1);
}

void RoundLine::StopRoundAnim() {
    if (!inPlayRoundAnim) return;
    inPlayRoundAnim = false;
    curAnim.Kill();
    curAnim.Reset();
    // The kill can leave the alpha anywhere from 0 to 0.7, so a separate tween brings it down.
    if (spriteRenderer) FadeSprite(spriteRenderer, 0.0f, 0.1f);
}

void RoundLine::OnDestroy() {
    // The sequence has no end of its own and its tweens hold the raw sprite pointer, so it must
    // stop with the component.
    curAnim.Kill();
}

}  // namespace spinhole
