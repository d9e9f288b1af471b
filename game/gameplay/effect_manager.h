#pragma once
// Shows the particle effects of the field ("VFX/" + name) from pools named after them. Its
// scene object sits at the world origin, unturned and unscaled, and is the default parent
// of effects, so the positions given to it are world positions.

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class EffectManager : public MonoSingleton<EffectManager> {
public:
    static constexpr std::string_view kPathPrefix = "VFX/";

    // Fetches the effect from its pool (made on first use with this call's parent, or the
    // manager's own transform, and `initNum` as its capacity, 0 meaning no limit), activates
    // it at local position `pos`, turned `rotate` degrees about the vertical axis (its other
    // angles kept), at uniform scale `scale`. Null when the pool gives nothing.
    eng::GameObject* ShowVFXEffect(std::string_view effectPrefabName, const glm::vec3& pos,
                                   eng::Transform* parent = nullptr, float rotate = 0.0f,
                                   float scale = 1.0f, int32_t initNum = 0);
    // Back to the pool of that name; destroyed when there is none.
    void RecycleVFXEffect(std::string_view effectPrefabName, eng::GameObject* go);
};

}  // namespace spinhole
