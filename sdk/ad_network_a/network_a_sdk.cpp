/*
 * Answers ad requests with simulated ads and plays out their life as timed listener calls. The SDK
 * object owns one Core; loaders, video ads and the banner manager hold it weakly, so a request
 * made after the core has gone is dropped without an answer. A load settles its result at once and
 * posts the answer for a later frame. Showing a video adds a per-frame task whose end posts the
 * closing calls; they run in that same pump, because tasks go before listener calls. Core's lock
 * guards the counters, each ad's lock its own state.
 */
#include "sdk/ad_network_a/network_a_sdk.h"

#include <utility>

#include "sdk/ad_common/video_playback.h"

namespace sdk::network_a {

// The shared state behind the SDK and the objects it hands out.
class Core {
public:
    Core(StandInOptions options, std::unique_ptr<ListenerWorker> worker)
        : stand(options, std::move(worker)) {}

    StandInCore stand;  // main thread only

    void CountLoad(const AdSlot& slot) {
        // Called before the result is settled, so loads that fail, time out or name no slot are
        // counted too.
        std::lock_guard guard(lock);
        ++loads;
        lastSlot = slot;
    }
    // Main thread: plays one video; `onEnd` hears how it ended.
    void PlayVideo(std::function<void(VideoEnd)> onEnd) {
        // The task shares ownership of the playback and keeps it alive; when Tick returns false
        // the task is dropped and the playback goes with it.
        auto playback = std::make_shared<VideoPlayback>(stand.options(), std::move(onEnd));
        stand.AddTask([playback] { return playback->Tick(); });
    }
    long long NextAndroidId() {
        std::lock_guard guard(lock);
        // Incremented first, so the first id is 1001, and ids do not repeat within one core.
        return ++androidIds;
    }

    mutable std::mutex lock;  // guards what follows
    int loads = 0;
    AdSlot lastSlot;
    int splashTimeoutMs = 0;
    int permissions = 0;
    long long androidIds = 1000;
};

namespace {

bool LoadFails(const StandInOptions& options) {
    // Only LoadError stops a load. With Fail the ad loads normally and breaks off while it plays.
    return options.outcome == VideoOutcome::LoadError;
}

}  // namespace

// ---- rewarded video ----

void RewardVideoAd::SetRewardAdInteractionListener(
    std::shared_ptr<RewardAdInteractionListener> listener) {
    std::lock_guard guard(lock_);
    listener_ = std::move(listener);
}

void RewardVideoAd::SetDownloadListener(std::shared_ptr<AppDownloadListener> listener) {
    std::lock_guard guard(lock_);
    download_ = std::move(listener);
}

// Posts the show call, then lets the core play the video and turns its end into the matching
// listener calls. The listener set at this moment serves the whole show; one set later does not
// take its place. A show without a listener plays nothing but still uses the ad up.
void RewardVideoAd::ShowRewardVideoAd() {
    std::shared_ptr<Core> core = core_.lock();
    if (!core) return;
    std::shared_ptr<RewardAdInteractionListener> listener;
    bool playable = false;
    {
        std::lock_guard guard(lock_);
        listener = listener_;
        // Tested and set under one lock, so of two shows only the first can play. The lock is
        // released before anything is posted.
        playable = !shown_ && !disposed_;
        shown_ = true;
    }
    if (!listener) return;
    if (!playable) {  // an ad is shown once
        core->stand.Post(1, [listener] { listener->OnVideoError(); });
        return;
    }
    core->stand.Post(1, [listener] { listener->OnAdShow(); });
    // Read now and carried by value, so the closing calls need no access to the options from the
    // worker's thread.
    const bool verifies = core->stand.options().outcome != VideoOutcome::Unverified;
    // The core owns the task, the task owns the playback and the playback owns this callback; a
    // strong pointer here would close the circle and keep the core alive while the video runs.
    std::weak_ptr<Core> weak = core;
    core->PlayVideo([weak, listener, verifies](VideoEnd end) {
        std::shared_ptr<Core> live = weak.lock();
        if (!live) return;
        switch (end) {
            case VideoEnd::Watched:
                // One posted call makes all three, so they stay together and in this order. An
                // unverified video still reports completion, but its verify call carries false and
                // an amount of 0 instead of true and 1.
                live->stand.Post(0, [listener, verifies] {
                    listener->OnVideoComplete();
                    listener->OnRewardVerify(verifies, verifies ? 1 : 0, "reward");
                    listener->OnAdClose();
                });
                break;
            case VideoEnd::ClosedEarly:
                live->stand.Post(0, [listener] {
                    listener->OnVideoSkip();
                    listener->OnAdClose();
                });
                break;
            case VideoEnd::Failed:
                // The error is the last call of this show; no close call follows it.
                live->stand.Post(0, [listener] { listener->OnVideoError(); });
                break;
        }
    });
}

void RewardVideoAd::Dispose() {
    std::lock_guard guard(lock_);
    // Keeps a later show from playing. A video already on screen does not look at this flag and
    // runs to its end.
    disposed_ = true;
}

bool RewardVideoAd::disposed() const {
    std::lock_guard guard(lock_);
    return disposed_;
}

std::map<std::string, std::string> RewardVideoAd::GetMediaExtraInfo() const {
    // The same fixed answer for every ad, so no lock is needed.
    return {{"expireTimestamp", "1800"}, {"materialMetaIsFromPreload", "false"}};
}

// ---- full-screen video ----

void FullScreenVideoAd::SetFullScreenVideoAdInteractionListener(
    std::shared_ptr<FullScreenAdInteractionListener> listener) {
    std::lock_guard guard(lock_);
    listener_ = std::move(listener);
}

void FullScreenVideoAd::SetDownloadListener(std::shared_ptr<AppDownloadListener> listener) {
    std::lock_guard guard(lock_);
    download_ = std::move(listener);
}

// Runs like the rewarded show, with the same single use and the same listener for the whole show,
// but without a verify call: a watched video reports completion and close.
void FullScreenVideoAd::ShowFullScreenVideoAd() {
    std::shared_ptr<Core> core = core_.lock();
    if (!core) return;
    std::shared_ptr<FullScreenAdInteractionListener> listener;
    bool playable = false;
    {
        std::lock_guard guard(lock_);
        listener = listener_;
        playable = !shown_ && !disposed_;
        shown_ = true;
    }
    if (!listener) return;
    // A second show, or one after Dispose, is answered with an error rather than silence.
    if (!playable) {
        core->stand.Post(1, [listener] { listener->OnVideoError(); });
        return;
    }
    core->stand.Post(1, [listener] { listener->OnAdShow(); });
    std::weak_ptr<Core> weak = core;
    core->PlayVideo([weak, listener](VideoEnd end) {
        std::shared_ptr<Core> live = weak.lock();
        if (!live) return;
        switch (end) {
            case VideoEnd::Watched:
                live->stand.Post(0, [listener] {
                    listener->OnVideoComplete();
                    listener->OnAdClose();
                });
                break;
            case VideoEnd::ClosedEarly:
                live->stand.Post(0, [listener] {
                    // Skip comes before close, so a listener knows at the close that the video was
                    // cut short.
                    listener->OnSkippedVideo();
                    listener->OnAdClose();
                });
                break;
            case VideoEnd::Failed:
                live->stand.Post(0, [listener] { listener->OnVideoError(); });
                break;
        }
    });
}

void FullScreenVideoAd::Dispose() {
    std::lock_guard guard(lock_);
    disposed_ = true;
}

bool FullScreenVideoAd::disposed() const {
    std::lock_guard guard(lock_);
    return disposed_;
}

std::map<std::string, std::string> FullScreenVideoAd::GetMediaExtraInfo() const {
    return {{"expireTimestamp", "1800"}, {"materialMetaIsFromPreload", "false"}};
}

// ---- splash ----

void SplashAd::SetSplashInteractionListener(std::shared_ptr<SplashAdInteractionListener> listener) {
    std::lock_guard guard(lock_);
    listener_ = std::move(listener);
}

void SplashAd::SetDownloadListener(std::shared_ptr<AppDownloadListener> listener) {
    std::lock_guard guard(lock_);
    download_ = std::move(listener);
}

std::shared_ptr<SplashAdInteractionListener> SplashAd::listener() const {
    std::lock_guard guard(lock_);
    // Gives nothing once disposed, which silences show and time-over calls already posted. The
    // returned pointer is used after the lock is released, so a listener may call Dispose from
    // inside its callback without blocking on this mutex.
    return disposed_ ? nullptr : listener_;
}

void SplashAd::Dispose() {
    std::lock_guard guard(lock_);
    disposed_ = true;
}

bool SplashAd::disposed() const {
    std::lock_guard guard(lock_);
    return disposed_;
}

// ---- express ads ----

void ExpressAd::SetSlideIntervalTime(int milliseconds) {
    std::lock_guard guard(lock_);
    // ShowExpressBannerAd reads this once, so it must be set before the banner is shown.
    intervalMs_ = milliseconds;
}

int ExpressAd::slideIntervalTime() const {
    std::lock_guard guard(lock_);
    return intervalMs_;
}

void ExpressAd::Dispose() {
    std::lock_guard guard(lock_);
    disposed_ = true;
}

bool ExpressAd::disposed() const {
    std::lock_guard guard(lock_);
    return disposed_;
}

// ---- the loader ----

void AdNative::LoadRewardVideoAd(const AdSlot& slot,
                                 std::shared_ptr<RewardVideoAdListener> listener) {
    // Without a core or a listener the request ends here, uncounted and unanswered.
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener) return;
    core->CountLoad(slot);
    const StandInOptions& options = core->stand.options();
    if (LoadFails(options) || slot.codeId.empty()) {
        // A missing slot outranks the configured error: with an empty codeId the answer is 40004
        // even if the options ask for 20001. The code is copied into the call, which runs frames
        // later.
        const int code = slot.codeId.empty() ? kErrorNoSlot : options.loadErrorCode;
        core->stand.Post(options.loadFrames,
                         [listener, code] { listener->OnError(code, "no ad to show"); });
        return;
    }
    auto ad = std::make_shared<RewardVideoAd>(core);
    // The three calls run back to back in one frame, the ad itself first, so a listener has the ad
    // before it hears that it is cached.
    core->stand.Post(options.loadFrames, [listener, ad] {
        listener->OnRewardVideoAdLoad(ad);
        listener->OnRewardVideoCached();
        listener->OnRewardVideoCached(ad);
    });
}

void AdNative::LoadFullScreenVideoAd(const AdSlot& slot,
                                     std::shared_ptr<FullScreenVideoAdListener> listener) {
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener) return;
    core->CountLoad(slot);
    const StandInOptions& options = core->stand.options();
    // Settled as for rewarded videos, and a failure takes as many frames to arrive as a success.
    if (LoadFails(options) || slot.codeId.empty()) {
        const int code = slot.codeId.empty() ? kErrorNoSlot : options.loadErrorCode;
        core->stand.Post(options.loadFrames,
                         [listener, code] { listener->OnError(code, "no ad to show"); });
        return;
    }
    auto ad = std::make_shared<FullScreenVideoAd>(core);
    core->stand.Post(options.loadFrames, [listener, ad] {
        listener->OnFullScreenVideoAdLoad(ad);
        listener->OnFullScreenVideoCached();
        listener->OnFullScreenVideoCached(ad);
    });
}

void AdNative::LoadSplashAd(const AdSlot& slot, std::shared_ptr<SplashAdListener> listener,
                            int timeoutMs) {
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener) return;
    core->CountLoad(slot);
    {
        // CountLoad has released this lock by now; the mutex is not recursive, so the two sections
        // must not be nested.
        std::lock_guard guard(core->lock);
        core->splashTimeoutMs = timeoutMs;
    }
    const StandInOptions& options = core->stand.options();
    const int timeoutFrames = options.FramesFor(timeoutMs);
    // The timeout is decided up front, so only one answer is ever posted. With a load of 30 frames
    // of 1/120 s, 100 ms give 12 frames and OnTimeout after those, while 3000 ms give 360 and the
    // load goes on. A timeout also outranks a load error or an empty slot; equal times still load.
    if (options.loadFrames > timeoutFrames) {
        core->stand.Post(timeoutFrames, [listener] { listener->OnTimeout(); });
        return;
    }
    if (LoadFails(options) || slot.codeId.empty()) {
        const int code = slot.codeId.empty() ? kErrorNoSlot : options.loadErrorCode;
        core->stand.Post(options.loadFrames,
                         [listener, code] { listener->OnError(code, "no ad to show"); });
        return;
    }
    auto ad = std::make_shared<SplashAd>(core, core->NextAndroidId());
    core->stand.Post(options.loadFrames, [listener, ad] { listener->OnSplashAdLoad(ad); });
    // On screen from the next frame until its time is over.
    core->stand.Post(options.loadFrames + 1, [ad] {
        // Looked up when the call runs, not when it is posted, so a listener set inside
        // OnSplashAdLoad one frame earlier is heard.
        if (auto l = ad->listener()) l->OnAdShow(ad->GetInteractionType());
    });
    // Counted from the request: with the default 30 and 360 frames the ad loads at 30, shows at 31
    // and runs out at 390. The posted calls keep the ad alive until then.
    core->stand.Post(options.loadFrames + options.splashFrames, [ad] {
        if (auto l = ad->listener()) l->OnAdTimeOver();
    });
}

void AdNative::LoadExpressBannerAd(const AdSlot& slot,
                                   std::shared_ptr<ExpressAdListener> listener) {
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !listener) return;
    core->CountLoad(slot);
    const StandInOptions& options = core->stand.options();
    if (LoadFails(options) || slot.codeId.empty()) {
        const int code = slot.codeId.empty() ? kErrorNoSlot : options.loadErrorCode;
        core->stand.Post(options.loadFrames,
                         [listener, code] { listener->OnError(code, "no ad to show"); });
        return;
    }
    std::vector<std::shared_ptr<ExpressAd>> ads;
    // A count of 0 or less still gives one ad; a count of 3 gives three separate ads of the same
    // size, handed over in one answer.
    for (int i = 0; i < (slot.adCount > 0 ? slot.adCount : 1); ++i)
        ads.push_back(std::make_shared<ExpressAd>(slot.expressViewWidth, slot.expressViewHeight));
    core->stand.Post(options.loadFrames,
                     [listener, ads] { listener->OnExpressAdLoad(std::move(ads)); });
}

// ---- express ads on screen ----

void NativeAdManager::ShowExpressBannerAd(long long /*activity*/, std::shared_ptr<ExpressAd> ad,
                                          std::shared_ptr<ExpressAdInteractionListener> listener,
                                          std::shared_ptr<ExpressAdDislikeCallback> dislike) {
    // Reports the first render and show, then adds a repeating task if the ad has an interval.
    std::shared_ptr<Core> core = core_.lock();
    if (!core || !ad || !listener) return;
    core->stand.Post(1, [ad, listener] {
        listener->OnAdViewRenderSucc(*ad, ad->expressViewWidth(), ad->expressViewHeight());
        listener->OnAdShow(*ad, 1);
    });
    // A new ad shows at every change interval while the banner is held.
    const int interval = ad->slideIntervalTime();
    // With no interval set the banner shows once and leaves no task behind.
    if (interval <= 0) return;
    // For example, 30000 ms at 1/120 s a frame are 3600 frames between shows.
    const int period = core->stand.options().FramesFor(interval);
    std::weak_ptr<Core> weak = core;
    // The task holds the ad, so a banner keeps changing even if the caller lets go of its pointer;
    // Dispose is what stops it. The core is held weakly, since it owns the task.
    core->stand.AddTask([weak, ad, listener, dislike, period, frames = 0]() mutable {
        std::shared_ptr<Core> live = weak.lock();
        if (!live || ad->disposed()) return false;
        // The counter lives in the task itself, hence the mutable lambda, and each banner keeps
        // its own time.
        if (++frames < period) return true;
        frames = 0;
        live->stand.Post(0, [ad, listener] {
            // Asked again on the worker, as Dispose may come from another thread after the task
            // has posted this call.
            if (!ad->disposed()) listener->OnAdShow(*ad, 1);
        });
        return true;
    });
}

void NativeAdManager::DestroyExpressAd(const std::shared_ptr<ExpressAd>& ad) {
    // Only marks the ad; its repeating task sees the mark at the next pump and ends.
    if (ad) ad->Dispose();
}

// ---- the SDK ----

NetworkASdk::NetworkASdk(StandInOptions options, std::unique_ptr<ListenerWorker> worker)
    : core_(std::make_shared<Core>(options, std::move(worker))),
      nativeAds_(std::make_unique<NativeAdManager>(core_)) {}

// The core (and with it the worker) goes first, so no listener runs after this.
NetworkASdk::~NetworkASdk() = default;

void NetworkASdk::Init(InitCallback done) {
    // Start-up succeeds whatever outcome the options hold; the outcome matters only to loads and
    // videos.
    if (done) core_->stand.Post(1, [done] { done(true, "ok"); });
}

std::shared_ptr<AdNative> NetworkASdk::CreateAdNative() {
    // The loader gets a weak pointer, so holding on to it does not keep the core alive.
    return std::make_shared<AdNative>(core_);
}

void NetworkASdk::RequestPermissionIfNecessary() {
    // Grants nothing and calls no one; the request is only counted, under the lock because any
    // thread may ask.
    std::lock_guard guard(core_->lock);
    ++core_->permissions;
}

void NetworkASdk::Pump() {
    core_->stand.Pump();
}

int NetworkASdk::loadRequests() const {
    std::lock_guard guard(core_->lock);
    return core_->loads;
}

AdSlot NetworkASdk::lastSlot() const {
    // Returned by value, so the caller's copy stays whole when another load replaces the slot.
    std::lock_guard guard(core_->lock);
    return core_->lastSlot;
}

int NetworkASdk::lastSplashTimeoutMs() const {
    std::lock_guard guard(core_->lock);
    return core_->splashTimeoutMs;
}

int NetworkASdk::permissionRequests() const {
    std::lock_guard guard(core_->lock);
    return core_->permissions;
}

bool NetworkASdk::idle() const {
    // Main thread, as the task list is read without a lock. A banner with an interval keeps this
    // false until it is destroyed and a further pump has dropped its task.
    return core_->stand.idle();
}

}  // namespace sdk::network_a
