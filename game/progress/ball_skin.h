#pragma once
// Applies a skin (material and trail) to a ball. For now only the entry points that the
// player ball calls, with empty bodies; the skins subsystem fills them in.

#include <string_view>

#include "engine/core/component.h"

namespace spinhole {

class BallSkin : public eng::Component {
public:
    void InitSkinId(std::string_view id);
    void ChangeSkinMaterial();
    void ChangeJumpMaterial();
};

}  // namespace spinhole
