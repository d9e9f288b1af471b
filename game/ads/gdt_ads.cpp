/*
 * Takes a rewarded video from request to answer. A load request builds an ad with its own
 * listener, whose calls arrive on the SDK's thread and go through OnRewardAdLoad or
 * OnRewardAdClose, which queue the flag changes and answers for the main thread. A show request
 * needs a finished load and asks for one itself when there is none.
 */
#include "game/ads/gdt_ads.h"

#include <map>
#include <utility>

#include "engine/core/log.h"
#include "game/foundation/thread_util.h"

namespace spinhole {

namespace nb = sdk::network_b;

class GdtAds::RewardVideoAdListener final : public nb::RewardVideoAdListener {
public:
    explicit RewardVideoAdListener(GdtAds& ads) : ads_(ads) {}

    void OnADLoad() override {
        eng::Log::Info("OnRewardVideo Loaded");
        ads_.rewardVideoCanShow = true;
        ads_.OnRewardAdLoad(true, 0);
    }
    void OnVideoCached() override { eng::Log::Info("OnRewardVideo Load Cached"); }
    void OnADShow() override { eng::Log::Info("OnRewardVideo Show"); }
    void OnADExpose() override { eng::Log::Info("OnRewardVideo AdExposure"); }
    void OnReward(const std::map<std::string, std::string>& data) override {
        eng::Log::Info("OnRewardVideo Reward");
        isReward = true;
        for (const auto& [key, value] : data)
            eng::Log::Info("OnRewardVideo Key: " + key + ", Value: " + value);
    }
    void OnADClick() override { eng::Log::Info("OnRewardVideo AdClick"); }
    void OnVideoComplete() override { eng::Log::Info("OnRewardVideo Completed"); }
    void OnADClose() override {
        eng::Log::Info("OnRewardVideo Closed");
        ads_.rewardVideoAd.Take();
        // Each load makes a new listener, so isReward starts false for each video; one closed
        // before OnReward answers (false, 0).
        ads_.OnRewardAdClose(isReward, 0);
    }
    void OnError(int code, const std::string& message) override {
        eng::Log::Info("OnRewardLoad Error " + message);
        ads_.rewardVideoAd.Take();
        // Load and show errors both arrive here, so the flags choose the waiting list. With
        // neither set, as between a load and its show, the ad is dropped and nobody is answered.
        if (ads_.rewardVideoInLoading)
            ads_.OnRewardAdLoad(false, code);
        else if (ads_.rewardVideoInShow)
            ads_.OnRewardAdClose(false, code);
    }

    GdtAds& ads_;
    bool isReward = false;  // the SDK granted the reward; the SDK's thread only
};

namespace {

void NoteAnswer(bool result, int code) {
    AdsTrace::Notify({"answer", GdtAds::kNetwork, "reward", result, code});
}

}  // namespace

nb::NetworkBSdk& GdtAds::Sdk() {
    if (!sdk_) sdk_ = std::make_unique<nb::NetworkBSdk>();
    return *sdk_;
}

void GdtAds::Init() {
    Sdk().Init(androidAppId);
}

void GdtAds::LateUpdate() {
    if (sdk_) sdk_->Pump();
    // Later callbacks do not restart the count: with 360 frames, one that joins after 300 is
    // answered 60 frames later.
    if (noSlotFramesLeft_ > 0 && --noSlotFramesLeft_ == 0 && !loadCbList.empty()) {
        NoteAnswer(false, kNoSlotCode);
        loadCbList.Answer(false, kNoSlotCode);
    }
}

void GdtAds::OnDestroy() {
    // The SDK goes first because its listeners still read life_; resetting life_ then turns
    // answers already queued into no-ops.
    sdk_.reset();  // joins the listener thread: no listener runs after this
    life_.reset();
}

void GdtAds::LoadRewardVideo(AdCallback loadCb) {
    if (rewardVideoCanShow) {
        if (loadCb) {
            NoteAnswer(true, 0);
            loadCb(true, 0);
        }
        return;
    }
    const bool loading = rewardVideoInLoading;
    loadCbList.Add(std::move(loadCb));
    if (!loading) _LoadRewardAd();
}

void GdtAds::ShowRewardVideo(AdCallback showCb) {
    if (rewardVideoInShow) {
        showCbList.Add(std::move(showCb));
        return;
    }
    if (rewardVideoCanShow && rewardVideoAd) {
        showCbList.Add(std::move(showCb));
        _ShowRewardAd();
        return;
    }
    // Ready, but the SDK has dropped the ad object since: load a new one.
    rewardVideoCanShow = false;
    // The flag is cleared first because LoadRewardVideo answers at once while it is true, and the
    // two methods would then call each other without end. A successful load comes back into
    // ShowRewardVideo; a failed one passes its code to the caller.
    LoadRewardVideo([this, showCb](bool result, int code) {
        if (result)
            ShowRewardVideo(showCb);
        else if (showCb)
            showCb(false, code);
    });
}

void GdtAds::_LoadRewardAd() {
    if (rewardVideoAndroidId.empty()) {
        eng::Log::Warning("GdtAds: no placement id set, nothing is loaded");
        if (!loadCbList.empty() && noSlotFramesLeft_ <= 0) noSlotFramesLeft_ = noSlotTimeoutFrames;
        return;
    }
    auto ad = std::make_shared<nb::RewardVideoAd>(Sdk(), rewardVideoAndroidId,
                                                  std::make_shared<RewardVideoAdListener>(*this));
    rewardVideoAd.Set(ad);
    // Set before LoadAD, since an early OnError on the SDK's thread reads this flag to find whom
    // to answer.
    rewardVideoInLoading = true;
    ad->SetVolumeOn(true);
    AdsTrace::Notify({"load", kNetwork, "reward"});
    ad->LoadAD();
}

void GdtAds::_ShowRewardAd() {
    rewardVideoInShow = true;
    AdsTrace::Notify({"show", kNetwork, "reward"});
    if (std::shared_ptr<nb::RewardVideoAd> ad = rewardVideoAd.Get()) ad->ShowAD();
}

void GdtAds::OnRewardAdLoad(bool result, int code) {
    AdapterLifeWatch watch = life_;
    ThreadUtil::RunInMainThread(mainThread_, [this, watch, result, code] {
        if (watch.expired()) return;
        // The flags change before the callbacks run, so a callback that shows the video finds it
        // ready.
        rewardVideoInLoading = false;
        rewardVideoCanShow = result;
        NoteAnswer(result, code);
        loadCbList.Answer(result, code);
    });
}

void GdtAds::OnRewardAdClose(bool result, int code) {
    AdapterLifeWatch watch = life_;
    ThreadUtil::RunInMainThread(mainThread_, [this, watch, result, code] {
        if (watch.expired()) return;
        rewardVideoInShow = false;
        rewardVideoCanShow = false;
        NoteAnswer(result, code);
        showCbList.Answer(result, code);
    });
}

}  // namespace spinhole
