#pragma once
// The device's vibration through SDL: the first haptic device with rumble (a phone's motor,
// a force-feedback device), else the first game controller's rumble. Installed as the
// engine's HapticsDevice for its lifetime.

#include <cstdint>

#include "engine/input/haptics.h"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace eng::platform {

class SdlHaptics final : public HapticsDevice {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool Rumble(float strength, uint32_t milliseconds) override;
    bool onByDefault() const override { return phone_; }
    bool hasMotor() const { return haptic_ || controller_; }

private:
    _SDL_Haptic* haptic_ = nullptr;
    _SDL_GameController* controller_ = nullptr;
    bool phone_ = false;
};

}  // namespace eng::platform
