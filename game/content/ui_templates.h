#pragma once
// The screens' templates, registered under "UI/" + the screen's name ("UI/UIMain", ...),
// each carrying its screen component with every field set and its buttons bound to the
// screen's public handlers; plus the skin grid's cell "UI/SkinItem". Laid out for a portrait
// phone (reference 1080 x 1920, scaled to the window by the canvas).

#include <string>

namespace eng {
class Engine;
}

namespace spinhole {

class UIManager;

void RegisterUITemplates(eng::Engine& engine);

// The canvas under which a scene's screens are created, carrying the scene's screen manager.
// Every scene that shows screens makes one.
UIManager* CreateScreenCanvas(eng::Engine& engine, std::string name = "UICanvas");

}  // namespace spinhole
