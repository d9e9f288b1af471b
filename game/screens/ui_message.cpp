/*
 * Runs a message as a timed chain: OnOpen sets the text and schedules FadeOut, and the end of the
 * text's fade closes the screen.
 */
#include "game/screens/ui_message.h"

#include "engine/ui/ui_tweens.h"

namespace spinhole {

void UIMessage::OnOpen(const std::any& uiData) {
    if (eng::Text* text = msgText.get()) text->text = UIDataText(uiData);
    Invoke("FadeOut", kShowSeconds, [this] { FadeOut(); });
}

void UIMessage::FadeOut() {
    if (eng::Image* image = background.get()) eng::UITweens::Fade(image, 0.0f, kFadeSeconds);
    eng::Text* text = msgText.get();
    // Without a text no fade would complete and trigger the close, so it happens here.
    if (!text) {
        CloseUI();
        return;
    }
    eng::UITweens::Fade(text, 0.0f, kFadeSeconds).OnComplete([this] { CloseUI(); });
}

}  // namespace spinhole
