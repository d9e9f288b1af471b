/*
 * Builds the black hole as a core with a ring parented to it, so moving the returned root moves
 * both, and callers can hang further parts on it.
 */
#include "game/content/looks.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace spinhole {

eng::GameObject* BuildBlackHoleLook(eng::Engine& engine, float coreSize, float ringSize,
                                    float ringInnerRatio, int ringSegments) {
    eng::GameObject* hole = engine.CreateGameObject("BlackHole");
    auto* core = hole->AddComponent<eng::MeshRenderer>(
        eng::MeshDesc{eng::MeshKind::Sphere, glm::vec3(coreSize)});
    eng::Material coreLook = LitLook(eng::Color::Black(), {0.35f, 0.1f, 0.6f, 1});
    coreLook.SetFloat("_GlowSize", 1.9f);  // an aura beyond the ring
    coreLook.SetFloat("_Bloom", 0.35f);
    core->SetSharedMaterial(coreLook);
    // The start scene finds this child by the name "Horizon" to dim it, so a rename here must be
    // made there too.
    eng::GameObject* ring = engine.CreateGameObject("Horizon", hole->transform());
    auto* ringMesh = ring->AddComponent<eng::MeshRenderer>(
        eng::MeshDesc{eng::MeshKind::Ring, glm::vec3(ringSize), ringInnerRatio, ringSegments});
    ringMesh->SetSharedMaterial(LitLook({0.4f, 0.2f, 0.9f, 1}, {0.6f, 0.3f, 1, 1}));
    return hole;
}

}  // namespace spinhole
