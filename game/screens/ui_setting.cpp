/*
 * Shows and flips the game's switches. OnOpen copies their present state from the audio manager,
 * the reduced-motion setting and the haptics into four toggles. A press flips one toggle, passes
 * it to its owner and calls Refresh, which paints from the toggles alone. A switch changed
 * elsewhere while the screen is open is therefore not shown until the next open.
 */
#include "game/screens/ui_setting.h"

#include "engine/core/game_object.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics.h"
#include "game/foundation/texts.h"
#include "game/screens/reduced_motion.h"

namespace spinhole {

UISetting::UISetting() {
    SetBackAction([this] { CloseUI(); });
    RegisterHandler("OnBtnAudioClick", [this] { OnBtnAudioClick(); });
    RegisterHandler("OnBtnMusicClick", [this] { OnBtnMusicClick(); });
    RegisterHandler("OnBtnReducedMotionClick", [this] { OnBtnReducedMotionClick(); });
    RegisterHandler("OnBtnVibrationClick", [this] { OnBtnVibrationClick(); });
    RegisterHandler("OnBtnLanguageClick", [this] { OnBtnLanguageClick(); });
}

void UISetting::OnOpen(const std::any&) {
    // Without an audio manager both toggles keep their last values, which are on at first.
    if (AudioManager::HasInstance()) {
        audioToggle = AudioManager::instance()->IsCanPlayEffect();
        musicToggle = AudioManager::instance()->IsCanPlayMusic();
    }
    reducedMotionToggle = IsReducedMotion();
    vibrationToggle = Haptics::IsOn();
    Refresh();
}

void UISetting::OnBtnAudioClick() {
    audioToggle = !audioToggle;
    if (AudioManager::HasInstance()) AudioManager::instance()->SetCanPlayEffect(audioToggle);
    Refresh();
}

void UISetting::OnBtnMusicClick() {
    musicToggle = !musicToggle;
    if (AudioManager::HasInstance()) AudioManager::instance()->SetCanPlayMusic(musicToggle);
    Refresh();
}

void UISetting::OnBtnReducedMotionClick() {
    reducedMotionToggle = !reducedMotionToggle;
    SetReducedMotion(reducedMotionToggle);
    Refresh();
}

void UISetting::OnBtnVibrationClick() {
    vibrationToggle = !vibrationToggle;
    Haptics::SetOn(vibrationToggle);
    // Comes after SetOn, so the new setting is in force when the pulse is asked for; switching off
    // gives none.
    if (vibrationToggle) Haptics::Pulse(HapticPulse::Bounce);  // feel what was switched on
    Refresh();
}

void UISetting::OnBtnLanguageClick() {
    Texts::SetLanguage(Texts::NextLanguage());
    // The manager's language listener also reaches this screen through RefreshTexts; this call
    // redraws it without depending on that route.
    Refresh();
}

void UISetting::Refresh() {
    Show(audioBtn.get(), audioState.get(), audioToggle);
    Show(musicBtn.get(), musicState.get(), musicToggle);
    Show(reducedMotionBtn.get(), reducedMotionState.get(), reducedMotionToggle);
    Show(vibrationBtn.get(), vibrationState.get(), vibrationToggle);
    if (eng::Text* t = languageState.get()) t->text = Tr("language.name");
}

void UISetting::Show(eng::Image* button, eng::Text* state, bool on) const {
    if (button) button->color = on ? eng::Color::White() : grayColor;
    if (!state) return;
    state->text = Tr(on ? "setting.on" : "setting.off");
    // The pill is the image on the state text's parent, found by position in the hierarchy. If the
    // template puts the text elsewhere, the wording still changes but the pill is not tinted.
    if (auto* pill = state->transform()->parent()
                         ? state->transform()->parent()->gameObject()->GetComponent<eng::Image>()
                         : nullptr)
        pill->color = on ? onColor : offColor;
}

void UISetting::RefreshTexts() {
    Refresh();
}

}  // namespace spinhole
