#pragma once
// The scene's registry of object pools, keyed by template name (exact, case-sensitive). The
// name identifies a pool: the parent, path and capacity of its first creation stay for its
// whole life. Each load of the game scene starts with an empty registry; when the manager is
// destroyed every pool is cleared.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/foundation/game_object_pool.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class GameObjectPoolMgr : public MonoSingleton<GameObjectPoolMgr> {
public:
    // A new pool, or (after logging "已存在同名的 PrefabName 对象池 <name>") the existing one of
    // that name, unchanged.
    GameObjectPool* NewGameObjectPool(std::string_view prefabName, eng::Transform* parent,
                                      std::string_view prefabPath, int32_t count);
    // An instance from the named pool; null when no pool has that name (none is made).
    eng::GameObject* GetGameObject(std::string_view prefabName);
    // An instance from the named pool, making the pool first from these arguments when the
    // name is new (for an existing pool they are ignored).
    eng::GameObject* InitAndGetGameObject(std::string_view prefabName, eng::Transform* parent,
                                          std::string_view prefabPath, int32_t count);
    // Fills the named pool with min(capacity, count) instances; nothing for an unknown name.
    void PreInitGameObject(std::string_view prefabName, int32_t count);
    // Hands `go` back to the named pool; destroys it when no pool has that name.
    void PutGameObject(std::string_view prefabName, eng::GameObject* go);

    // The pool of that name, or null.
    GameObjectPool* FindPool(std::string_view prefabName) const;

protected:
    void OnDestroyIns() override;

private:
    std::map<std::string, std::unique_ptr<GameObjectPool>, std::less<>> poolDict;
};

}  // namespace spinhole
