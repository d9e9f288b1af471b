#pragma once
// Tutorial progression. For now only the entry points that game code calls, with empty
// bodies (no tutorial runs); the tutorial subsystem fills them in. Virtual so that tests can
// watch the calls.

#include "game/foundation/mono_singleton.h"
#include "game/tutorial/guide_id.h"

namespace spinhole {

class GuideManager : public MonoSingleton<GuideManager> {
public:
    // True while the tutorial has not been passed.
    virtual bool HasGuide();
    // Asks for a step; it starts when its rule holds.
    virtual void CheckGuide(GuideId idEnum);
};

}  // namespace spinhole
