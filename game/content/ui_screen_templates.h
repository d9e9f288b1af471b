#pragma once
// The groups of screen templates, registered by RegisterUITemplates.

namespace eng {
class Assets;
}

namespace spinhole {

// "UIGameView", "UIStop", "UIResurrection", "UIRelifeTime", "UIGameOver".
void RegisterRunScreenTemplates(eng::Assets& assets);
// "UIMain", "UIHistory", "UISetting", "UIMessage".
void RegisterMenuScreenTemplates(eng::Assets& assets);
// "UISkin" and its cell "SkinItem".
void RegisterSkinScreenTemplates(eng::Assets& assets);

}  // namespace spinhole
