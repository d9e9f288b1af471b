#pragma once
// Applies a skin to a ball: the material of its row of "ShopConfig" on the ball's renderer
// and an instance of the row's trail under the trail parent. A skin missing from the table
// shows skin "1". The jump power-up swaps in its own material; ChangeSkinMaterial puts the
// skin's material back.

#include <string>
#include <string_view>

#include "engine/assets/assets.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace spinhole {

class BallSkin : public eng::Component {
public:
    static constexpr std::string_view kMaterialFolder = "BallMaterial/";
    static constexpr std::string_view kTrailFolder = "BallTrail/";
    static constexpr std::string_view kJumpMaterialPath = "BallMaterial/Prop_Jump_Vfx";
    static constexpr std::string_view kFallbackSkinId = "1";

    eng::Ref<eng::MeshRenderer> meshRenderer;  // set in the scene; none: materials do nothing
    // Set in the scene, within the ball's own object tree; null: no trail.
    eng::Transform* trailParent = nullptr;

    // Applies skin `id`; the skin applied last is not applied again.
    void InitSkinId(std::string_view id);
    void ChangeSkinMaterial();
    void ChangeJumpMaterial();

    const std::string& skinId() const { return curSkinId; }
    eng::GameObject* trail() const { return trailGo.get(); }

private:
    eng::MaterialAsset* LoadMaterial(const std::string& path) const;
    eng::GameObject* LoadTrailGameObj(const std::string& path) const;
    void ChangeMaterial(eng::MaterialAsset* mat);

    std::string curSkinId;
    eng::Ref<eng::MaterialAsset> curSkinMat;
    eng::Ref<eng::MaterialAsset> propJumpMaterial;
    eng::Ref<eng::GameObject> trailGo;
};

}  // namespace spinhole
