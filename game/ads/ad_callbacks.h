#pragma once
// Small pieces the adapters share: the waiting list of answer callbacks (main thread), an ad
// handle that the SDK's listener threads store and clear while the main thread reads it,
// and the life token that lets a queued main-thread action find out that its adapter has
// gone.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "game/ads/ads_interface.h"

namespace spinhole {

// Callbacks in the order added; adding an empty one adds nothing. Main thread only.
class AdCallbackList {
public:
    void Add(IAdsInterface::AdCallback cb) {
        if (cb) callbacks_.push_back(std::move(cb));
    }
    bool empty() const { return callbacks_.empty(); }
    size_t size() const { return callbacks_.size(); }
    // Calls every waiting callback with the answer and empties the list first, so a callback
    // may add new ones (they wait for the next answer).
    void Answer(bool result, int code) {
        std::vector<IAdsInterface::AdCallback> now;
        now.swap(callbacks_);
        for (auto& cb : now) cb(result, code);
    }

private:
    std::vector<IAdsInterface::AdCallback> callbacks_;
};

// A loaded ad, or none. Any thread.
template <class Ad>
class AdHandle {
public:
    void Set(std::shared_ptr<Ad> ad) {
        std::lock_guard guard(lock_);
        ad_ = std::move(ad);
    }
    std::shared_ptr<Ad> Get() const {
        std::lock_guard guard(lock_);
        return ad_;
    }
    // Clears the handle and returns what it held.
    std::shared_ptr<Ad> Take() {
        std::lock_guard guard(lock_);
        return std::exchange(ad_, nullptr);
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    mutable std::mutex lock_;
    std::shared_ptr<Ad> ad_;
};

// Held by an adapter for its whole life; queued actions keep a weak copy and do nothing
// once it has expired.
using AdapterLife = std::shared_ptr<int>;
using AdapterLifeWatch = std::weak_ptr<int>;

}  // namespace spinhole
