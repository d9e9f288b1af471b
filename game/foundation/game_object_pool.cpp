/*
 * Recycles instances of one template through a stack of inactive objects. GetGameObject takes the
 * most recently returned one and instantiates only when none is left; PutGameObject deactivates an
 * object and stacks it, or destroys it when the pool is full. The stack holds references that read
 * as null once their object is destroyed elsewhere, so such entries are skipped or purged.
 */
#include "game/foundation/game_object_pool.h"

#include <algorithm>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {

GameObjectPool::GameObjectPool(std::string prefabPath, eng::Transform* parent, int32_t maxCount)
    : parent_(parent),
      parentObject_(parent ? parent->gameObject() : nullptr),
      prefabPath_(std::move(prefabPath)),
      maxCount_(maxCount) {}

const eng::Template* GameObjectPool::GetPrefab() {
    // A failed load is tried again on the next call, but the error is logged once.
    if (!prefab_) {
        prefab_ = eng::Resources::Load<eng::Template>(prefabPath_);
        if (!prefab_ && !reportedMissingPrefab_) {
            eng::Log::Error("object pool: no template at " + prefabPath_);
            reportedMissingPrefab_ = true;
        }
    }
    return prefab_.get();
}

eng::GameObject* GameObjectPool::NewGameObject() {
    const eng::Template* prefab = GetPrefab();
    if (!prefab) return nullptr;
    // Room for every instance this pool has made (at most its capacity), so handing them
    // back never grows the stack: what a pool allocates, it allocates when creating.
    ++madeCount_;
    const size_t room =
        HasLimit() ? std::min(madeCount_, static_cast<size_t>(maxCount_)) : madeCount_;
    // Doubling keeps reserve from reallocating for each new instance: without a limit, the
    // capacity asked for goes 1, 2, 4, 8 as instances 1, 2, 3 and 5 are made.
    if (poolStack_.capacity() < room) poolStack_.reserve(std::max(room, 2 * poolStack_.capacity()));
    return eng::Engine::Get().Instantiate(*prefab, parent());
}

// A recycled object comes back still inactive; activating it is left to the caller.
eng::GameObject* GameObjectPool::GetGameObject() {
    while (!poolStack_.empty()) {
        eng::GameObject* go = poolStack_.back().get();
        poolStack_.pop_back();
        if (go) return go;
    }
    return NewGameObject();
}

void GameObjectPool::PutGameObject(eng::GameObject* go) {
    if (!eng::IsLive(go)) return;
    if (HasLimit() && poolStack_.size() >= static_cast<size_t>(maxCount_)) {
        // Entries destroyed while waiting do not take up room.
        std::erase_if(poolStack_, [](const eng::Ref<eng::GameObject>& ref) { return !ref; });
        if (poolStack_.size() >= static_cast<size_t>(maxCount_)) {
            eng::Engine::Get().Destroy(go);
            return;
        }
    }
    go->SetActive(false);
    poolStack_.push_back(go);
}

void GameObjectPool::InitGameObjectCount(int32_t count) {
    // With maxCount_ 5 and count 8, five are made.
    const int32_t n = std::min(maxCount_, count);
    for (int32_t i = 0; i < n; ++i) {
        eng::GameObject* go = NewGameObject();
        if (!go) return;
        PutGameObject(go);
    }
}

// Destroys only the waiting instances; those handed out are untouched.
void GameObjectPool::Clear() {
    for (const auto& ref : poolStack_)
        if (eng::GameObject* go = ref.get()) eng::Engine::Get().Destroy(go);
    poolStack_.clear();
}

}  // namespace spinhole
