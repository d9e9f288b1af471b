#pragma once
// A stack of inactive instances of one object template, reused instead of creating and
// destroying scene objects. Fetches take the instance handed back last; a capacity bounds
// how many inactive instances stay alive. The pool owns what is in its stack; a fetched
// instance belongs to the caller until it is handed back or destroyed.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace eng {
class Template;
}

namespace spinhole {

class GameObjectPool {
public:
    // `parent` may be null (the scene root); `maxCount` 0 (or less) means no limit.
    GameObjectPool(std::string prefabPath, eng::Transform* parent, int32_t maxCount);

    // The template at prefabPath, loaded on first use and again when the cached one is gone.
    // Null when the path holds no template (logged once per pool).
    const eng::Template* GetPrefab();
    // A new instance of the template under the pool's parent (under the scene root once that
    // parent has been destroyed); null when the template cannot be loaded.
    eng::GameObject* NewGameObject();
    // The most recently handed-back instance, still inactive (the caller activates it), or a
    // new instance when none waits. Instances destroyed while waiting are passed over. Null
    // only when a new instance is needed and the template cannot be loaded.
    eng::GameObject* GetGameObject();
    // Deactivates `go` and keeps it, or destroys it when the stack is full. It keeps its
    // parent and placement. The pool does not check that `go` came from it or is handed back
    // once only.
    void PutGameObject(eng::GameObject* go);
    // Creates min(maxCount, count) instances into the stack: none for a pool without a limit.
    void InitGameObjectCount(int32_t count);
    // Destroys every waiting instance that is still alive and empties the stack.
    void Clear();

    eng::Transform* parent() const { return parentObject_ ? parent_ : nullptr; }
    const std::string& prefabPath() const { return prefabPath_; }
    int32_t maxCount() const { return maxCount_; }
    size_t waitingCount() const { return poolStack_.size(); }

private:
    bool HasLimit() const { return maxCount_ > 0; }

    std::vector<eng::Ref<eng::GameObject>> poolStack_;  // last in, first out
    size_t madeCount_ = 0;                              // instances this pool created
    eng::Transform* parent_ = nullptr;
    eng::Ref<eng::GameObject> parentObject_;  // tells whether parent_ is still there
    std::string prefabPath_;
    int32_t maxCount_ = 0;
    eng::Ref<eng::Template> prefab_;
    bool reportedMissingPrefab_ = false;
};

}  // namespace spinhole
