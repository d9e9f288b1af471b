#pragma once
// Relays the trigger contacts of its object to a handler wired in the template (a barrier's
// life box or dead box).

#include <functional>

#include "engine/core/component.h"
#include "engine/physics/collider.h"

namespace spinhole {

class TriggerEvent : public eng::Component {
public:
    std::function<void(eng::Collider* other)> invokeFunc;

    void OnTriggerEnter(eng::Collider* other) override {
        if (invokeFunc) invokeFunc(other);
    }
};

}  // namespace spinhole
