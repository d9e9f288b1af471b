#pragma once
// The reduced-motion setting, stored under "ReducedMotion" (1 on; missing or any other
// value off). While on, the camera does not shake at bounces, its lens narrows back only
// slowly after widening, and the white flash of a new round is not shown; everything else
// moves as usual.

#include <string_view>

namespace spinhole {

inline constexpr std::string_view kReducedMotionSettingKey = "ReducedMotion";

bool IsReducedMotion();
// Stores the setting and applies it at once.
void SetReducedMotion(bool on);
// Hands the stored setting to the parts that honour it (the camera's shake and zoom).
void ApplyReducedMotion();

}  // namespace spinhole
