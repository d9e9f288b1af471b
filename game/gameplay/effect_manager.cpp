/*
 * Takes effects from pools keyed by name, places them and puts them back. Callers must recycle an
 * effect under the name it was shown with, because the name alone selects the pool.
 */
#include "game/gameplay/effect_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "game/foundation/game_object_pool_mgr.h"

namespace spinhole {

eng::GameObject* EffectManager::ShowVFXEffect(std::string_view effectPrefabName,
                                              const glm::vec3& pos, eng::Transform* parent,
                                              float rotate, float scale, int32_t initNum) {
    if (!parent) parent = transform();
    if (!GameObjectPoolMgr::HasInstance()) return nullptr;
    GameObjectPoolMgr* pools = GameObjectPoolMgr::instance();
    eng::GameObject* go = nullptr;
    // An existing pool is used as it is: parent and initNum count only in the branch that creates
    // one.
    if (GameObjectPool* pool = pools->FindPool(effectPrefabName)) {
        go = pool->GetGameObject();
    } else {  // the path is only needed to make the pool
        std::string path(kPathPrefix);
        path += effectPrefabName;
        go = pools->InitAndGetGameObject(effectPrefabName, parent, path, initNum);
    }
    if (!eng::IsLive(go)) return nullptr;
    go->SetActive(true);
    eng::Transform* t = go->transform();
    // A pooled object may still carry the placement of its last use, so position, vertical turn
    // and scale are all set again.
    t->SetLocalPosition(pos);
    const glm::vec3 euler = t->localEulerAngles();
    t->SetLocalEulerAngles({euler.x, rotate, euler.z});
    t->SetLocalScale(glm::vec3(scale));
    return go;
}

void EffectManager::RecycleVFXEffect(std::string_view effectPrefabName, eng::GameObject* go) {
    if (!eng::IsLive(go)) return;
    if (GameObjectPoolMgr::HasInstance())
        GameObjectPoolMgr::instance()->PutGameObject(effectPrefabName, go);
    else
        eng::Engine::Get().Destroy(go);
}

}  // namespace spinhole
