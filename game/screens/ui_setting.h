#pragma once
// The settings screen: music and sound-effect switches through the audio manager, and the
// vibration, reduced-motion and language switches. A switched-off button is tinted grey, a
// switched-on one white, and each switch's pill reads on or off (the language's pill names
// the language). Its close control is CloseUI, back to the menu beneath.

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UISetting : public UIBase {
public:
    UISetting();

    // Set in the template.
    eng::Color grayColor{0.45f, 0.45f, 0.5f, 1.0f};
    eng::Color onColor{0.27f, 0.82f, 0.50f, 1.0f};  // the pill of a switch that is on
    eng::Color offColor{0.3f, 0.3f, 0.35f, 1.0f};
    eng::Ref<eng::Image> audioBtn;
    eng::Ref<eng::Image> musicBtn;
    eng::Ref<eng::Image> reducedMotionBtn;
    eng::Ref<eng::Image> vibrationBtn;
    eng::Ref<eng::Image> languageBtn;
    eng::Ref<eng::Text> audioState;
    eng::Ref<eng::Text> musicState;
    eng::Ref<eng::Text> reducedMotionState;
    eng::Ref<eng::Text> vibrationState;
    eng::Ref<eng::Text> languageState;

    // Reads the switches, then tints the buttons.
    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void OnBtnAudioClick();
    void OnBtnMusicClick();
    void OnBtnReducedMotionClick();
    void OnBtnVibrationClick();
    // Switches to the next language with a table.
    void OnBtnLanguageClick();

private:
    void Refresh();
    void Show(eng::Image* button, eng::Text* state, bool on) const;

    bool audioToggle = true;
    bool musicToggle = true;
    bool reducedMotionToggle = false;
    bool vibrationToggle = false;
};

}  // namespace spinhole
