#include "game/screens/ui_setting.h"

#include "game/audio/audio_manager.h"
#include "game/screens/reduced_motion.h"

namespace spinhole {

UISetting::UISetting() {
    RegisterHandler("OnBtnAudioClick", [this] { OnBtnAudioClick(); });
    RegisterHandler("OnBtnMusicClick", [this] { OnBtnMusicClick(); });
    RegisterHandler("OnBtnReducedMotionClick", [this] { OnBtnReducedMotionClick(); });
}

void UISetting::OnOpen(const std::any&) {
    if (AudioManager::HasInstance()) {
        audioToggle = AudioManager::instance()->IsCanPlayEffect();
        musicToggle = AudioManager::instance()->IsCanPlayMusic();
    }
    reducedMotionToggle = IsReducedMotion();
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

void UISetting::Refresh() {
    Tint(audioBtn.get(), audioToggle);
    Tint(musicBtn.get(), musicToggle);
    Tint(reducedMotionBtn.get(), reducedMotionToggle);
}

void UISetting::Tint(eng::Image* button, bool on) const {
    if (button) button->color = on ? eng::Color::White() : grayColor;
}

}  // namespace spinhole
