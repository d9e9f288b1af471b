#pragma once
// Short vibrations on a bounce, a broken barrier and the end of a run, behind the player's
// "Vibration" switch (stored setting, 1 on and 0 off; missing: on where the device says
// vibration suits it, a phone, and off on a desktop). HapticsFeedback, a component of the
// game scene, sends the bounce and end-of-run pulses; barriers send theirs when they break.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace spinhole {

inline constexpr std::string_view kVibrationSettingKey = "Vibration";

enum class HapticPulse { Bounce, Break, RunEnd };

class Haptics {
public:
    static bool IsOn();
    static void SetOn(bool on);
    // Vibrates for the pulse when the switch is on; otherwise nothing.
    static void Pulse(HapticPulse pulse);
    // Strength 0..1 and length of a pulse.
    static float Strength(HapticPulse pulse);
    static uint32_t Milliseconds(HapticPulse pulse);
};

class HapticsFeedback : public eng::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnCollider();
    void OnGameEnd();
};

}  // namespace spinhole
