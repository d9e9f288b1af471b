#pragma once
// Trigger physics (placeholder interface, filled in by the physics module).

#include "engine/core/component.h"

namespace eng {

class Collider : public Component {};

class Physics {
public:
    void Step() {}
};

}  // namespace eng
