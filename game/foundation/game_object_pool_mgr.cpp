/*
 * Maps a template name to its pool and passes each fetch or hand-back on to it. The map owns the
 * pools through unique_ptr, so a returned pool pointer stays valid while other pools are added,
 * until OnDestroyIns empties the registry. The map's transparent std::less<> lets a string_view be
 * looked up without building a string.
 */
#include "game/foundation/game_object_pool_mgr.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {

GameObjectPool* GameObjectPoolMgr::FindPool(std::string_view prefabName) const {
    auto it = poolDict.find(prefabName);
    return it == poolDict.end() ? nullptr : it->second.get();
}

GameObjectPool* GameObjectPoolMgr::NewGameObjectPool(std::string_view prefabName,
                                                     eng::Transform* parent,
                                                     std::string_view prefabPath, int32_t count) {
    // A second call with count 20 for a name first made with count 5 returns the pool whose limit
    // is 5.
    if (GameObjectPool* existing = FindPool(prefabName)) {
        eng::Log::Warning("已存在同名的 PrefabName 对象池 " + std::string(prefabName));
        return existing;
    }
    auto pool = std::make_unique<GameObjectPool>(std::string(prefabPath), parent, count);
    GameObjectPool* raw = pool.get();
    poolDict.emplace(std::string(prefabName), std::move(pool));
    return raw;
}

eng::GameObject* GameObjectPoolMgr::GetGameObject(std::string_view prefabName) {
    GameObjectPool* pool = FindPool(prefabName);
    return pool ? pool->GetGameObject() : nullptr;
}

eng::GameObject* GameObjectPoolMgr::InitAndGetGameObject(std::string_view prefabName,
                                                         eng::Transform* parent,
                                                         std::string_view prefabPath,
                                                         int32_t count) {
    GameObjectPool* pool = FindPool(prefabName);
    // Looking first keeps repeated fetches from logging the duplicate-name warning.
    if (!pool) pool = NewGameObjectPool(prefabName, parent, prefabPath, count);
    return pool->GetGameObject();
}

void GameObjectPoolMgr::PreInitGameObject(std::string_view prefabName, int32_t count) {
    if (GameObjectPool* pool = FindPool(prefabName)) pool->InitGameObjectCount(count);
}

void GameObjectPoolMgr::PutGameObject(std::string_view prefabName, eng::GameObject* go) {
    if (GameObjectPool* pool = FindPool(prefabName))
        pool->PutGameObject(go);
    else if (go)
        eng::Engine::Get().Destroy(go);
}

void GameObjectPoolMgr::OnDestroyIns() {
    MonoSingleton::OnDestroyIns();
    // GameObjectPool declares no destructor, so the waiting instances are destroyed by this Clear
    // before the pools go.
    for (auto& [name, pool] : poolDict) pool->Clear();
    poolDict.clear();
}

}  // namespace spinhole
