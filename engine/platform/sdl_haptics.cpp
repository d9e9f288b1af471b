/*
 * Opens one vibration motor when constructed and registers itself as the engine's haptics device
 * until it is destroyed. Rumble then goes to the haptic device if one was opened, else to the game
 * controller, else it reports false.
 */
#include "engine/platform/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"

namespace eng::platform {

SdlHaptics::SdlHaptics() {
    const std::string_view platform = SDL_GetPlatform();
    phone_ = platform == "Android" || platform == "iOS";
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            // A device that opens but cannot rumble is closed again, so `haptic_` is only ever a
            // device ready to play.
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
            } else if (h) {
                SDL_HapticClose(h);
            }
        }
    }
    if (!haptic_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i) == SDL_TRUE) controller_ = SDL_GameControllerOpen(i);
    }
    if (!hasMotor()) Log::Info("haptics: no vibration motor found; vibration does nothing");
    Haptics::SetDevice(this);
}

SdlHaptics::~SdlHaptics() {
    // Another device may have been installed since; only this one's own registration is cleared.
    if (Haptics::device() == this) Haptics::SetDevice(nullptr);
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
}

bool SdlHaptics::Rumble(float strength, uint32_t milliseconds) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    if (haptic_) return SDL_HapticRumblePlay(haptic_, s, milliseconds) == 0;
    if (controller_) {
        // Maps 0..1 to the full 16-bit range, so 0.5 gives 32767.
        const auto level = static_cast<Uint16>(s * 65535.0f);
        return SDL_GameControllerRumble(controller_, level, level, milliseconds) == 0;
    }
    return false;
}

}  // namespace eng::platform
