/*
 * Keeps the setting in the player preferences and copies it into two camera flags, which change
 * only when ApplyReducedMotion runs.
 */
#include "game/screens/reduced_motion.h"

#include <string>

#include "engine/core/settings.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_framing.h"

namespace spinhole {

bool IsReducedMotion() {
    return eng::PlayerPrefs::GetInt(std::string(kReducedMotionSettingKey), 0) == 1;
}

void SetReducedMotion(bool on) {
    eng::PlayerPrefs::SetInt(std::string(kReducedMotionSettingKey), on ? 1 : 0);
    // Must follow the store, because ApplyReducedMotion reads the value back from the preferences.
    ApplyReducedMotion();
}

void ApplyReducedMotion() {
    CameraControl::shakeSuppressed() = IsReducedMotion();
    CameraFraming::calmZoom() = IsReducedMotion();
}

}  // namespace spinhole
