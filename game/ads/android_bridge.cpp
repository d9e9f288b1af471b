/*
 * Holds the installed bridge in one shared slot and implements the logging bridge, which imitates
 * the Android side with counters. Object and argument handles come from the same counter, while
 * method ids are positions in a list of looked-up names.
 */
#include "game/ads/android_bridge.h"

#include <utility>

#include "engine/core/log.h"

namespace spinhole {
namespace {

std::shared_ptr<AndroidBridge>& Installed() {
    static std::shared_ptr<AndroidBridge> bridge = std::make_shared<LoggingAndroidBridge>();
    return bridge;
}

}  // namespace

// The reference does not keep the bridge alive: SetCurrent may destroy the old one when the slot
// held its last owner.
AndroidBridge& AndroidBridge::Current() {
    return *Installed();
}

void AndroidBridge::SetCurrent(std::shared_ptr<AndroidBridge> bridge) {
    Installed() = bridge ? std::move(bridge) : std::make_shared<LoggingAndroidBridge>();
}

JavaObject LoggingAndroidBridge::GetCurrentActivity() {
    std::lock_guard guard(lock_);
    eng::Log::Info("android: current activity");
    return {"Activity", ++nextId_};
}

JavaObject LoggingAndroidBridge::CallStaticObjectMethod(const std::string& className,
                                                        const std::string& method,
                                                        const std::string& signature) {
    std::lock_guard guard(lock_);
    eng::Log::Info("android: " + className + "." + method + signature);
    return {className, ++nextId_};
}

// Every lookup appends an entry, so asking twice for one method gives two ids. The id is the new
// list size: the first is 1, which leaves 0 free to mean none.
long long LoggingAndroidBridge::GetMethodID(const JavaObject& object, const std::string& name,
                                            const std::string& signature) {
    if (!object) return 0;
    std::lock_guard guard(lock_);
    methods_.push_back(object.className + "." + name + signature);
    return static_cast<long long>(methods_.size());
}

long long LoggingAndroidBridge::NewArgumentArray(const std::vector<JavaValue>&) {
    std::lock_guard guard(lock_);
    ++liveArguments_;
    return ++nextId_;
}

// Handle 0 is ignored, so the live count changes only for arrays that were made.
void LoggingAndroidBridge::DeleteArgumentArray(long long arguments) {
    std::lock_guard guard(lock_);
    if (arguments != 0) --liveArguments_;
}

bool LoggingAndroidBridge::CallVoidMethod(const JavaObject& object, long long method, long long) {
    std::lock_guard guard(lock_);
    // Valid ids run from 1 to the list size; id 1 reads entry 0 below.
    if (!object || method <= 0 || method > static_cast<long long>(methods_.size())) return false;
    eng::Log::Info("android: " + methods_[static_cast<size_t>(method - 1)]);
    return true;
}

int LoggingAndroidBridge::liveArgumentArrays() const {
    std::lock_guard guard(lock_);
    return liveArguments_;
}

}  // namespace spinhole
