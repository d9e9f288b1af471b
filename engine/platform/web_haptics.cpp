/*
 * Passes pulses to the browser's navigator.vibrate in Emscripten builds and compiles to nothing
 * elsewhere. The constructor probes the page once, keeps the phone verdict in phone_ and registers
 * the object with Haptics; Rumble then forwards only a pulse's length.
 */
#include "engine/platform/web_haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/log.h"

namespace {

// clang-format off
EM_JS(int, SpinholeCanVibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});
EM_JS(int, SpinholeLooksLikePhone, (), {
    const coarse = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
    return coarse || /Android|iPhone|iPad|Mobi/i.test(String(navigator.userAgent)) ? 1 : 0;
});
// Where navigator.vibrate does not exist the call throws, and the catch turns that into 0, so
// Rumble needs no check of its own.
EM_JS(int, SpinholeVibrate, (int milliseconds), {
    try { return navigator.vibrate(milliseconds) ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

}  // namespace

namespace eng::platform {

WebHaptics::WebHaptics() {
    const bool canVibrate = SpinholeCanVibrate() != 0;
    phone_ = canVibrate && SpinholeLooksLikePhone() != 0;
    if (!canVibrate) Log::Info("haptics: this browser cannot vibrate; vibration does nothing");
    Haptics::SetDevice(this);
}

WebHaptics::~WebHaptics() {
    // Another device may have been installed since; only this object's own registration is
    // cleared.
    if (Haptics::device() == this) Haptics::SetDevice(nullptr);
}

bool WebHaptics::Rumble(float strength, uint32_t milliseconds) {
    if (strength <= 0.0f || milliseconds == 0) return false;
    return SpinholeVibrate(static_cast<int>(milliseconds)) != 0;
}

}  // namespace eng::platform

#endif  // __EMSCRIPTEN__
