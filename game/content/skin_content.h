#pragma once
// The skins' packaged looks: one material under "BallMaterial/" and one trail template
// under "BallTrail/" per skin of "ShopConfig", and the jump power-up's material
// "BallMaterial/Prop_Jump_Vfx". The skin icons are pictures under assets/Texture/Ball
// (drawn by tools/gen_skin_icons.py).

namespace eng {
class Engine;
}

namespace spinhole {

void RegisterSkinContent(eng::Engine& engine);

}  // namespace spinhole
