#pragma once
// A short message: shows its text for one second, fades out over 0.2 seconds and closes
// itself. Opened with OpenUIMore, so several can be on screen at once.

#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

// Open data naming a text of the language tables, so that the message follows a switch of
// language while it shows.
struct MessageKey {
    std::string key;
};

class UIMessage : public UIBase {
public:
    static constexpr float kShowSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.2f;

    // Set in the template.
    eng::Ref<eng::Image> background;
    eng::Ref<eng::Text> msgText;

    // The back key is for the screen beneath.
    UIMessage() { LetBackKeyThrough(); }

    // Shows `uiData` when it is a text or a MessageKey (otherwise nothing) and fades out a
    // second later.
    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void FadeOut();

private:
    std::string key_;
};

}  // namespace spinhole
