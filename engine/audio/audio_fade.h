#pragma once
// Volume fades on the engine's tweening facility: from the source's current volume to
// `to` over `duration` seconds of game time. The tween is bound to the source (it stops
// when the source is destroyed); Tweens::Kill(source) stops it.

#include "engine/tween/tween.h"

namespace eng {

class AudioSource;

TweenHandle AudioFade(AudioSource* source, float to, float duration);

}  // namespace eng
