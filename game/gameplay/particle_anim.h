#pragma once
// On every effect template: gives the effect back to its pool (named `prefabName`, the
// effect's name) when its particle system reports that it has stopped, or when the effect's
// owner ends it. An effect whose name has no pool is destroyed instead.

#include <string>

#include "engine/core/component.h"

namespace spinhole {

class ParticleAnim : public eng::Component {
public:
    std::string prefabName;  // set on the template

    void RecycleGameObj();

    void Awake() override;
};

}  // namespace spinhole
