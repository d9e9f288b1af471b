/*
 * Fades a source by tweening its volume field, which a playing source forwards to its voice at the
 * next audio step.
 */
#include "engine/audio/audio_fade.h"

#include "engine/audio/audio_source.h"
#include "engine/tween/tweens.h"

namespace eng {

TweenHandle AudioFade(AudioSource* source, float to, float duration) {
    if (!IsLive(source)) return {};
    return Tweens::To(
        source, [source] { return source->volume; }, [source](float v) { source->volume = v; }, to,
        duration);
}

}  // namespace eng
