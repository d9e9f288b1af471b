#pragma once
// The ad manager: the one place through which the screens ask for a rewarded video (the
// continue offer and the skin unlocks). It holds the two network adapters (CSJAds, then
// GdtAds, found on its own scene object) and sends every request to the serving one. After
// every answered show, success or failure, the other adapter serves, so the networks take
// turns A, B, A, ...; the switch happens before the caller's callback runs, so a show asked
// for from inside that callback goes to the other network. Loads never switch.
//
// Creation: the manager keeps its object across scene loads and creates the main-thread
// dispatcher before any SDK can answer. Start (first frame): Init on each adapter in order,
// then A serves. Every answer reaches the caller on the main thread.
//
// Virtual so that tests can script answers. Without any adapter (or before the first frame)
// a request with a callback is answered (false, kNoAdNetwork) through the dispatcher.

#include <functional>
#include <vector>

#include "game/ads/ads_interface.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class AdsManager : public MonoSingleton<AdsManager> {
public:
    using AdCallback = IAdsInterface::AdCallback;
    // The code of a show answered without any ad network.
    static constexpr int kNoAdNetwork = -1;

    // Makes sure a rewarded video is loading on the serving adapter; `loadCb` may be empty.
    virtual void LoadRewardVideo(AdCallback loadCb = {});
    // Shows a rewarded video; `showCb` hears whether the reward was earned.
    virtual void ShowRewardVideo(AdCallback showCb);

    void Start() override;

    // The serving adapter, or null before the first frame.
    IAdsInterface* serving() const { return ads; }
    int servingIndex() const { return curAdsIdx; }
    const std::vector<IAdsInterface*>& adapters() const { return adsList; }

    // Hears every show's answer as it reaches the caller (a run's recording); null: nobody.
    using AnswerObserver = std::function<void(bool result, int code)>;
    static void SetAnswerObserver(AnswerObserver observer) {
        answerObserverSlot() = std::move(observer);
    }
    // Takes every show in place of the networks (a kept run playing back its recorded answers);
    // null: the networks serve.
    using ShowOverride = std::function<void(AdCallback showCb)>;
    static void SetShowOverride(ShowOverride takeOver) { showOverrideSlot() = std::move(takeOver); }

protected:
    void OnInit() override;

private:
    void FindAdapters();
    static void AnswerWithoutNetwork(AdCallback cb);
    void ChangeNextAds();

    // Per engine: each running engine has its own.
    static AnswerObserver& answerObserverSlot() {
        struct Tag;
        return eng::PerEngine<Tag, AnswerObserver>();
    }
    // Per engine: each running engine has its own.
    static ShowOverride& showOverrideSlot() {
        struct Tag;
        return eng::PerEngine<Tag, ShowOverride>();
    }

    IAdsInterface* ads = nullptr;
    std::vector<IAdsInterface*> adsList;  // CSJAds, then GdtAds; on this manager's object
    int curAdsIdx = -1;
};

}  // namespace spinhole
