/*
 * Registers the run, menu and skin screen templates with the engine's assets, and makes the
 * canvas, with its UIManager, that a scene's screens go under.
 */
#include "game/content/ui_templates.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_screen_templates.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

namespace {
// Screens draw above the title and other scene overlays.
constexpr int kScreenCanvasOrder = 10;
}  // namespace

// Registers builders and shows nothing; this has to happen before a screen is loaded by its path.
void RegisterUITemplates(eng::Engine& engine) {
    RegisterRunScreenTemplates(engine.assets());
    RegisterMenuScreenTemplates(engine.assets());
    RegisterSkinScreenTemplates(engine.assets());
}

UIManager* CreateScreenCanvas(eng::Engine& engine, std::string name) {
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine, std::move(name), kScreenCanvasOrder);
    return canvas->gameObject()->AddComponent<UIManager>();
}

}  // namespace spinhole
