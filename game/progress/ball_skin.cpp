#include "game/progress/ball_skin.h"

namespace spinhole {

void BallSkin::InitSkinId(std::string_view /*id*/) {}
void BallSkin::ChangeSkinMaterial() {}
void BallSkin::ChangeJumpMaterial() {}

}  // namespace spinhole
