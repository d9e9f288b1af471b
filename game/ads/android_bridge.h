#pragma once
// The way to the host activity and to the Android side of the ad SDKs: objects by handle,
// methods looked up by class, name and signature, argument arrays made and freed by the
// caller. The game goes through `AndroidBridge::Current()`; on desktop and in tests that is
// a bridge that logs every call and hands out made-up objects, so the paths that use it run
// end to end. Any thread (the SDKs' listeners call it too); the logging bridge is guarded.

#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace spinhole {

struct JavaObject {
    std::string className;
    long long id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
};

using JavaValue = std::variant<bool, int, long long, std::string, JavaObject>;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // The host app's current activity.
    virtual JavaObject GetCurrentActivity() = 0;
    // Calls a static getter returning an object (none when it fails).
    virtual JavaObject CallStaticObjectMethod(const std::string& className,
                                              const std::string& method,
                                              const std::string& signature) = 0;
    // The method of the object's class, or 0 when there is none.
    virtual long long GetMethodID(const JavaObject& object, const std::string& name,
                                  const std::string& signature) = 0;
    virtual long long NewArgumentArray(const std::vector<JavaValue>& values) = 0;
    virtual void DeleteArgumentArray(long long arguments) = 0;
    // False when the call failed on the Android side.
    virtual bool CallVoidMethod(const JavaObject& object, long long method,
                                long long arguments) = 0;

    static AndroidBridge& Current();
    // Installs `bridge` (empty: back to the logging bridge).
    static void SetCurrent(std::shared_ptr<AndroidBridge> bridge);
};

// Logs "android: ..." for every call; objects and arguments are counters.
class LoggingAndroidBridge : public AndroidBridge {
public:
    JavaObject GetCurrentActivity() override;
    JavaObject CallStaticObjectMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) override;
    long long GetMethodID(const JavaObject& object, const std::string& name,
                          const std::string& signature) override;
    long long NewArgumentArray(const std::vector<JavaValue>& values) override;
    void DeleteArgumentArray(long long arguments) override;
    bool CallVoidMethod(const JavaObject& object, long long method, long long arguments) override;

    int liveArgumentArrays() const;

private:
    mutable std::mutex lock_;  // guards what follows
    long long nextId_ = 0;
    int liveArguments_ = 0;
    std::vector<std::string> methods_;  // by id - 1
};

}  // namespace spinhole
