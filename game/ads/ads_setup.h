#pragma once
// The ad manager's scene object, as every scene brings it: AdsManager, then its adapters
// CSJAds and GdtAds, with their slot and application ids from the settings file
// "Config/AdSettings" (JSON: one object per adapter, field name to id). The packaged file
// holds test ids that the SDK stand-ins accept. A missing or broken file, or a field that
// is not text, is logged and leaves those ids empty: nothing loads, and callers are told
// so after a timeout.

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace spinhole {

class CSJAds;
class GdtAds;

inline constexpr const char* kAdSettingsPath = "Config/AdSettings";

eng::GameObject* CreateAdsManagerObject(eng::Engine& engine);
// Reads the ids into the two adapters (either may be null).
void ApplyAdSettings(CSJAds* a, GdtAds* b);

}  // namespace spinhole
