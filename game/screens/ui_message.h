#pragma once
// A short message: shows its text for one second, fades out over 0.2 seconds and closes
// itself. Opened with OpenUIMore, so several can be on screen at once.

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UIMessage : public UIBase {
public:
    static constexpr float kShowSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.2f;

    // Set in the template.
    eng::Ref<eng::Image> background;
    eng::Ref<eng::Text> msgText;

    // The back key is for the screen beneath.
    UIMessage() { LetBackKeyThrough(); }

    // Shows `uiData` when it is a text (otherwise nothing) and fades out a second later.
    void OnOpen(const std::any& uiData) override;
    void FadeOut();
};

}  // namespace spinhole
