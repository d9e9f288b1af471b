#pragma once
// The settings screen: music and sound-effect switches through the audio manager, and the
// reduced-motion switch. A switched-off button is tinted grey, a switched-on one white. Its
// close control is CloseUI, back to the menu beneath.

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UISetting : public UIBase {
public:
    UISetting();

    // Set in the template.
    eng::Color grayColor{0.45f, 0.45f, 0.5f, 1.0f};
    eng::Ref<eng::Image> audioBtn;
    eng::Ref<eng::Image> musicBtn;
    eng::Ref<eng::Image> reducedMotionBtn;

    // Reads the switches, then tints the buttons.
    void OnOpen(const std::any& uiData) override;
    void OnBtnAudioClick();
    void OnBtnMusicClick();
    void OnBtnReducedMotionClick();

private:
    void Refresh();
    void Tint(eng::Image* button, bool on) const;

    bool audioToggle = true;
    bool musicToggle = true;
    bool reducedMotionToggle = false;
};

}  // namespace spinhole
