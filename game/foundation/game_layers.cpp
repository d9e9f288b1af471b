/*
 * Enters kGameLayers in the engine's layer table on the first call only, and looks up layer
 * indices after making sure that has happened.
 */
#include "game/foundation/game_layers.h"

namespace spinhole {

void DefineGameLayers() {
    static const bool named = [] {
        bool all = true;
        for (const eng::NamedLayer& layer : kGameLayers)
            all = eng::Layers::Name(layer.layer, layer.name) && all;
        return all;
    }();
    (void)named;
}

int GameLayer(std::string_view name) {
    DefineGameLayers();
    return eng::Layers::NameToLayer(name);
}

}  // namespace spinhole
