/*
 * Combines pointer and keyboard into one touch; Space counts even while a screen element holds the
 * pointer.
 */
#include "game/gameplay/player_input.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace spinhole {

bool PlayerInput::hasTouch() const {
    const bool pointer = eng::InputState::GetMouseButton(0) && !eng::Engine::Get().ui().pressOnUI();
    return pointer || eng::InputState::GetKey(eng::Key::Space);
}

}  // namespace spinhole
