/*
 * Turns load and show requests made on the main thread into listener calls posted to a shared
 * StandInCore. The SDK object owns that core and each video holds only a weak reference, so a load
 * or show after the SDK is gone does nothing. A load takes its result from the app id, the
 * placement id and the configured outcome. A show then adds a playback task whose ending selects
 * the closing callbacks.
 */
#include "sdk/ad_network_b/network_b_sdk.h"

#include <utility>

#include "sdk/ad_common/video_playback.h"

namespace sdk::network_b {

class Core {
public:
    Core(StandInOptions options, std::unique_ptr<ListenerWorker> worker)
        : stand(options, std::move(worker)) {}
    StandInCore stand;  // main thread only
    std::string appId;  // main thread only
    int loads = 0;      // main thread only
};

RewardVideoAd::RewardVideoAd(NetworkBSdk& sdk, std::string placementId,
                             std::shared_ptr<RewardVideoAdListener> listener)
    : core_(sdk.core_), placementId_(std::move(placementId)), listener_(std::move(listener)) {}

void RewardVideoAd::SetVolumeOn(bool on) {
    std::lock_guard guard(lock_);
    volumeOn_ = on;
}

bool RewardVideoAd::volumeOn() const {
    std::lock_guard guard(lock_);
    return volumeOn_;
}

void RewardVideoAd::LoadAD() {
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener_) return;
    // Counted before the checks below, so loadRequests() includes loads that end in an error, but
    // not calls made without a listener or a live SDK.
    ++core->loads;
    const StandInOptions& options = core->stand.options();
    // The posted callbacks capture this copy instead of `this`, so the video object may be
    // destroyed before they run.
    auto listener = listener_;
    if (core->appId.empty() || placementId_.empty()) {
        core->stand.Post(options.loadFrames, [listener] {
            listener->OnError(kErrorNotStarted, "the SDK has not been started with an app id");
        });
        return;
    }
    if (options.outcome == VideoOutcome::LoadError) {
        const int code = options.loadErrorCode;
        core->stand.Post(options.loadFrames,
                         [listener, code] { listener->OnError(code, "no fill"); });
        return;
    }
    // Both error branches return before this, so a show after nothing but failed loads gets
    // kErrorVideoPlay.
    loaded_ = true;
    core->stand.Post(options.loadFrames, [listener] {
        listener->OnADLoad();
        listener->OnVideoCached();
    });
}

void RewardVideoAd::ShowAD() {
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener_) return;
    auto listener = listener_;
    if (!loaded_ || shown_) {  // nothing to show, or shown once already
        core->stand.Post(1, [listener] { listener->OnError(kErrorVideoPlay, "no video to show"); });
        return;
    }
    // Set at the request, so a second show is refused even when the first one fails to play.
    shown_ = true;
    core->stand.Post(1, [listener] {
        listener->OnADShow();
        listener->OnADExpose();
    });
    // With Unverified, a video watched to its end still completes and closes, but brings no
    // OnReward.
    const bool rewards = core->stand.options().outcome != VideoOutcome::Unverified;
    // The task added below holds the playback and, through it, this callback; a shared pointer
    // here would let the core keep itself alive.
    std::weak_ptr<Core> weak = core;
    auto playback = std::make_shared<VideoPlayback>(
        core->stand.options(), [weak, listener, rewards](VideoEnd end) {
            std::shared_ptr<Core> live = weak.lock();
            if (!live) return;
            switch (end) {
                case VideoEnd::Watched:
                    live->stand.Post(0, [listener, rewards] {
                        listener->OnVideoComplete();
                        if (rewards) listener->OnReward({{"transId", "stand-in"}});
                        listener->OnADClose();
                    });
                    break;
                case VideoEnd::ClosedEarly:
                    live->stand.Post(0, [listener] { listener->OnADClose(); });
                    break;
                case VideoEnd::Failed:
                    live->stand.Post(0, [listener] {
                        listener->OnError(kErrorVideoPlay, "the video failed to play");
                    });
                    break;
            }
        });
    core->stand.AddTask([playback] { return playback->Tick(); });
}

NetworkBSdk::NetworkBSdk(StandInOptions options, std::unique_ptr<ListenerWorker> worker)
    : core_(std::make_shared<Core>(options, std::move(worker))) {}

NetworkBSdk::~NetworkBSdk() = default;

void NetworkBSdk::Init(const std::string& appId) {
    core_->appId = appId;
}

void NetworkBSdk::Pump() {
    core_->stand.Pump();
}

int NetworkBSdk::loadRequests() const {
    return core_->loads;
}

const std::string& NetworkBSdk::appId() const {
    return core_->appId;
}

bool NetworkBSdk::idle() const {
    return core_->stand.idle();
}

}  // namespace sdk::network_b
