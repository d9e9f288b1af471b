/*
 * Keeps scene builders by name and replaces the current scene with a newly built one. LoadScene
 * does the whole change at once: old roots go, the serial moves on, listeners hear the new name,
 * and then the builder runs. LoadSceneAsync only records a request, which CompletePendingLoad
 * carries out through LoadScene.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void SceneManager::Register(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

bool SceneManager::LoadScene(std::string_view name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("scene not found: " + std::string(name));
        return false;
    }
    // Collected first, so that no loop over roots() is running while objects are destroyed.
    std::vector<GameObject*> old;
    for (GameObject* root : engine_.roots())
        if (!root->survivesSceneLoads()) old.push_back(root);
    for (GameObject* root : old) engine_.Destroy(root);
    engine_.FlushDestroys();
    engine_.BeginSceneSerial();
    active_ = it->first;
    for (auto& listener : listeners_) listener(active_);
    {
        Engine::ConstructionScope scope(engine_);
        Builder builder = it->second;  // the builder may register scenes
        builder(engine_);
    }
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        Log::Error("scene not found: " + std::string(name));
        // An unknown name gives a finished operation, so a caller waiting on isDone doesn't wait
        // for ever.
        op->isDone = true;
        op->progress = 1.0f;
        return op;
    }
    pendingName_ = std::string(name);
    pendingOp_ = op;
    return op;
}

void SceneManager::CompletePendingLoad() {
    if (!pendingOp_) return;
    // Emptied before loading, so a request made by a listener or builder during the load is kept
    // for the next call.
    auto op = std::move(pendingOp_);
    std::string name = std::move(pendingName_);
    pendingOp_.reset();
    pendingName_.clear();
    LoadScene(name);
    op->progress = 1.0f;
    op->isDone = true;
}

}  // namespace eng
