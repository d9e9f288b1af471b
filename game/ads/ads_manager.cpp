#include "game/ads/ads_manager.h"

#include "engine/core/engine.h"

namespace spinhole {

void AdsManager::OnInit() {
    eng::Engine::Get().DontDestroyOnLoad(gameObject());
}

void AdsManager::LoadRewardVideo(AdCallback /*loadCb*/) {}

void AdsManager::ShowRewardVideo(AdCallback showCb) {
    if (showCb) showCb(false, kNoAdNetwork);
}

}  // namespace spinhole
