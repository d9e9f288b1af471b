#pragma once
// The floating text over the field: "+{0}" where points were earned (at height 6) or the
// combo text where the player ball bounced again (at height 5). Taken from the pool
// "AddScoreItem", it plays its clip "AddScore" once and goes back to the pool when the clip
// has stopped. The end is watched from the item's own update, checked at once and then once
// per frame, rather than by a routine, so that showing a text allocates nothing.

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/render/world_text.h"

namespace spinhole {

class AddScoreItem : public eng::Component {
public:
    static constexpr std::string_view kPoolName = "AddScoreItem";
    static constexpr std::string_view kPrefabPath = "Items/AddScoreItem";
    static constexpr int32_t kPoolCapacity = 10;
    static constexpr std::string_view kClipName = "AddScore";

    // Set on the template.
    eng::WorldText* scoreText = nullptr;
    eng::Animation* anim = nullptr;  // default clip "AddScore", plays once

    void InitScore(int32_t score, const glm::vec3& pos);
    void InitMultipleHit(int32_t hitCount, const glm::vec3& pos);
    void SetText(std::string_view t);
    // At (pos.x, height, pos.z), whatever the height of `pos`.
    void SetPos(const glm::vec3& pos, float height);
    void PlayAnim();

protected:
    void Update() override;
    void OnDisable() override;

private:
    // True once the clip has stopped (and the item has gone back to its pool).
    bool CheckAnimPlayEnd();
    void OnAnimEnd();

    bool watchingAnim_ = false;
};

}  // namespace spinhole
