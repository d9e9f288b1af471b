/*
 * Passes rewarded-video requests to the serving adapter and moves the turn on when a network show
 * is answered. A show goes to the override if one is set; otherwise its callback is wrapped for
 * the observer and sent to the adapter, or answered through the dispatcher when none serves.
 */
#include "game/ads/ads_manager.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ads/csj_ads.h"
#include "game/ads/gdt_ads.h"
#include "game/foundation/thread_util.h"

namespace spinhole {

void AdsManager::OnInit() {
    eng::Engine::Get().DontDestroyOnLoad(gameObject());
    ThreadUtil::CreateIns();  // before any SDK can answer
    FindAdapters();
}

void AdsManager::FindAdapters() {
    adsList.clear();
    if (auto* a = gameObject()->GetComponent<CSJAds>()) adsList.push_back(a);
    if (auto* b = gameObject()->GetComponent<GdtAds>()) adsList.push_back(b);
}

void AdsManager::Start() {
    // Adapters added after the manager woke (outside a construction scope) count too.
    if (adsList.empty()) FindAdapters();
    for (IAdsInterface* adapter : adsList) adapter->Init();
    ChangeNextAds();
}

void AdsManager::ChangeNextAds() {
    if (adsList.empty()) return;
    // curAdsIdx starts at -1, so with two adapters successive calls pick 0, 1, 0; a lone adapter
    // is picked again.
    ++curAdsIdx;
    if (curAdsIdx >= static_cast<int>(adsList.size())) curAdsIdx = 0;
    ads = adsList[static_cast<size_t>(curAdsIdx)];
}

void AdsManager::AnswerWithoutNetwork(AdCallback cb) {
    if (!cb) return;
    ThreadUtil::CreateIns();
    ThreadUtil::RunInMainThread([cb = std::move(cb)] { cb(false, kNoAdNetwork); });
}

void AdsManager::LoadRewardVideo(AdCallback loadCb) {
    if (ads)
        ads->LoadRewardVideo(std::move(loadCb));
    else
        AnswerWithoutNetwork(std::move(loadCb));
}

void AdsManager::ShowRewardVideo(AdCallback showCb) {
    if (showOverrideSlot()) {
        // An overridden show skips both the observer and the change of turn.
        showOverrideSlot()(std::move(showCb));
        return;
    }
    AdCallback answer = [showCb = std::move(showCb)](bool result, int code) {
        if (answerObserverSlot()) answerObserverSlot()(result, code);
        if (showCb) showCb(result, code);
    };
    if (!ads) {
        AnswerWithoutNetwork(std::move(answer));
        return;
    }
    ads->ShowRewardVideo([self = eng::Ref<AdsManager>(this), answer](bool result, int code) {
        // The manager may be gone by the time of the answer; then no turn changes, but the caller
        // is still told.
        if (AdsManager* manager = self.get()) manager->ChangeNextAds();
        answer(result, code);
    });
}

}  // namespace spinhole
