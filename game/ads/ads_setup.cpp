/*
 * Builds the ad manager's object and fills its adapters' id fields from the JSON settings. The
 * manager and both adapters are added first, then the settings are read in the same call, so the
 * ids are in place before the manager's first-frame Start runs Init. Trouble with the settings
 * does not stop the object from being made.
 */
#include "game/ads/ads_setup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ads/ads_manager.h"
#include "game/ads/csj_ads.h"
#include "game/ads/gdt_ads.h"
#include "game/foundation/texts.h"
#include "sdk/ad_common/video_overlay.h"

namespace spinhole {
namespace {

// Writes `out` only when the field is there and is text. A missing field leaves it as it was,
// without a log; a field of another type is logged.
void ReadId(const nlohmann::json& section, const char* name, std::string& out) {
    auto it = section.find(name);
    if (it == section.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        eng::Log::Error(std::string("ad settings: ") + name + " is not text, left empty");
}

}  // namespace

void ApplyAdSettings(CSJAds* a, GdtAds* b) {
    const auto* asset = eng::Resources::Load<eng::TextAsset>(kAdSettingsPath);
    if (!asset) {
        eng::Log::Error(std::string("ad settings: ") + kAdSettingsPath + " not found, no ads");
        return;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches together with a root that is no object.
    nlohmann::json root = nlohmann::json::parse(asset->text(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        eng::Log::Error(std::string("ad settings: ") + kAdSettingsPath + " is broken, no ads");
        return;
    }
    // A null adapter or a missing section is passed over silently, and the other adapter is still
    // filled.
    if (auto it = root.find("CSJAds"); a && it != root.end() && it->is_object()) {
        ReadId(*it, "expressRewardAdId", a->expressRewardAdId);
        ReadId(*it, "expressFullScreenAdId", a->expressFullScreenAdId);
        ReadId(*it, "splashAdId", a->splashAdId);
        ReadId(*it, "bannerAdId", a->bannerAdId);
    }
    if (auto it = root.find("GdtAds"); b && it != root.end() && it->is_object()) {
        ReadId(*it, "androidAppId", b->androidAppId);
        ReadId(*it, "rewardVideoAndroidId", b->rewardVideoAndroidId);
    }
}

eng::GameObject* CreateAdsManagerObject(eng::Engine& engine) {
    // The stand-ins' video overlay speaks the player's language, the one of the moment.
    sdk::SetVideoOverlayTexts([] {
        sdk::VideoOverlayTexts texts;
        texts.title = Tr("video.sample");
        texts.secondsLeft = Tr("video.seconds_left");
        texts.ended = Tr("video.ended");
        texts.closeEarly = Tr("video.close_early");
        texts.closeRewarded = Tr("video.close_rewarded");
        return texts;
    });
    eng::GameObject* object = engine.CreateGameObject("AdsManager");
    object->AddComponent<AdsManager>();
    auto* a = object->AddComponent<CSJAds>();
    auto* b = object->AddComponent<GdtAds>();
    ApplyAdSettings(a, b);
    return object;
}

}  // namespace spinhole
