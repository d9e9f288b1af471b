/*
 * Looks up a skin's config row, puts its material on the renderer and hangs an instance of its
 * trail under trailParent. InitSkinId keeps the loaded material in curSkinMat, so
 * ChangeSkinMaterial can restore it after ChangeJumpMaterial without a new lookup. Failed loads
 * are logged and give null, which ChangeMaterial ignores.
 */
#include "game/progress/ball_skin.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/foundation/csv_manager.h"
#include "game/progress/shop_ball_data.h"

namespace spinhole {

void BallSkin::InitSkinId(std::string_view id) {
    if (id == curSkinId) return;
    // Stored before the lookup, so repeated calls with an unknown id warn once; the fallback's
    // look is then held under the requested id.
    curSkinId = std::string(id);
    CSVManager& tables = CSVManager::instance();
    const TShopConfig* row = tables.GetCSVLine<TShopConfig>(ShopBallData::kConfigTable, id);
    if (!row) {
        eng::Log::Warning("皮肤配置不存在, id: " + curSkinId);
        row = tables.GetCSVLine<TShopConfig>(ShopBallData::kConfigTable, kFallbackSkinId);
        if (!row) {
            eng::Log::Warning("skin " + std::string(kFallbackSkinId) +
                              " is missing from ShopConfig too; the ball keeps its look");
            return;
        }
    }
    curSkinMat = LoadMaterial(std::string(kMaterialFolder) + row->materialName);
    ChangeMaterial(curSkinMat.get());
    if (!trailParent) return;
    // The old trail goes before the new row is checked for one, so a skin without a trail does not
    // keep its predecessor's.
    if (eng::GameObject* old = trailGo.get()) eng::Engine::Get().Destroy(old);
    trailGo = nullptr;
    if (!row->trailPrefab.empty())
        trailGo = LoadTrailGameObj(std::string(kTrailFolder) + row->trailPrefab);
}

void BallSkin::ChangeSkinMaterial() {
    ChangeMaterial(curSkinMat.get());
}

void BallSkin::ChangeJumpMaterial() {
    // Loaded on first use and kept; after a failed load the next call tries again.
    if (!propJumpMaterial) propJumpMaterial = LoadMaterial(std::string(kJumpMaterialPath));
    ChangeMaterial(propJumpMaterial.get());
}

eng::MaterialAsset* BallSkin::LoadMaterial(const std::string& path) const {
    auto* material = eng::Resources::Load<eng::MaterialAsset>(path);
    if (!material) eng::Log::Warning("skin material not found: " + path);
    return material;
}

eng::GameObject* BallSkin::LoadTrailGameObj(const std::string& path) const {
    auto* source = eng::Resources::Load<eng::Template>(path);
    if (!source) {
        eng::Log::Warning("skin trail not found: " + path);
        return nullptr;
    }
    return eng::Engine::Get().Instantiate(*source, trailParent);
}

// A missing material leaves the renderer's current look rather than blanking it.
void BallSkin::ChangeMaterial(eng::MaterialAsset* mat) {
    if (mat && meshRenderer) meshRenderer->SetSharedMaterial(mat);
}

}  // namespace spinhole
