#include "game/content/content.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "game/content/ball_templates.h"
#include "game/content/effect_templates.h"
#include "game/content/game_scene.h"
#include "game/content/guide_templates.h"
#include "game/content/skin_content.h"
#include "game/content/start_scene.h"
#include "game/content/ui_templates.h"
#include "game/foundation/game_layers.h"

namespace spinhole {

namespace {

// Only the player ball's contacts mean anything to score balls and power-up balls (they
// treat every contact as the player's), so burst fragments reach barriers alone.
void ConfigureLayerCollisions() {
    const int burst = GameLayer("BurstItem");
    for (const char* other : {"ScoreBall", "Prop", "BurstItem", "Player"})
        eng::Physics::IgnoreLayerCollision(burst, GameLayer(other));
}

}  // namespace

void RegisterContent(eng::Engine& engine) {
    DefineGameLayers();
    ConfigureLayerCollisions();
    RegisterBallTemplates(engine);
    RegisterEffectTemplates(engine);
    RegisterSkinContent(engine);
    RegisterUITemplates(engine);
    RegisterGuideTemplates(engine.assets());
    engine.scenes().Register("Start", BuildStartScene);
    engine.scenes().Register("Game", BuildGameScene);
}

}  // namespace spinhole
