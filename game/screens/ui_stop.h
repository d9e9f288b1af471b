#pragma once
// The pause screen: resume, or exit to the start scene. Exiting leaves the run without an
// end: no records are saved and no end-of-run screen opens.

#include "game/screens/ui_base.h"

namespace spinhole {

class UIStop : public UIBase {
public:
    static constexpr const char* kExitScene = "Start";

    UIStop();

    // Closes this screen, then resumes the run.
    void OnBtnResumeClick();
    // Closes this screen, then loads the start scene without blocking.
    void OnBtnExitClick();
};

}  // namespace spinhole
