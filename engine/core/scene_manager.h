#pragma once
// Scenes are registered by name with a function that builds them. Loading a scene
// destroys the objects of the scenes before it, except those marked to survive loads.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    using LoadListener = std::function<void(const std::string&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;

    // Loads at once: old objects are destroyed (their hooks run now), the new scene is built.
    // An unknown name logs an error and changes nothing.
    bool LoadScene(std::string_view name);
    // The load completes at the start of a later frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    void CompletePendingLoad();

    const std::string& activeSceneName() const { return active_; }
    // Called at every load with the scene's name, once the old scene is gone and before the
    // new one is built (so that what the new scene does at creation comes after it).
    void AddLoadListener(LoadListener listener) { listeners_.push_back(std::move(listener)); }

private:
    Engine& engine_;
    std::map<std::string, Builder, std::less<>> builders_;
    std::string active_;
    std::string pendingName_;
    std::shared_ptr<AsyncOperation> pendingOp_;
    std::vector<LoadListener> listeners_;
};

}  // namespace eng
