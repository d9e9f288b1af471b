/*
 * Shows a plain text or one looked up by key, then fades and closes itself; an empty key_ marks
 * plain text, which RefreshTexts leaves as it is.
 */
#include "game/screens/ui_message.h"

#include "engine/ui/ui_tweens.h"
#include "game/foundation/texts.h"

namespace spinhole {

void UIMessage::OnOpen(const std::any& uiData) {
    const auto* key = std::any_cast<MessageKey>(&uiData);
    key_ = key ? key->key : std::string();
    if (eng::Text* text = msgText.get()) text->text = key ? Tr(key_) : UIDataText(uiData);
    Invoke("FadeOut", kShowSeconds, [this] { FadeOut(); });
}

void UIMessage::RefreshTexts() {
    if (eng::Text* text = msgText.get(); text && !key_.empty()) text->text = Tr(key_);
}

void UIMessage::FadeOut() {
    if (eng::Image* image = background.get()) eng::UITweens::Fade(image, 0.0f, kFadeSeconds);
    eng::Text* text = msgText.get();
    if (!text) {
        CloseUI();
        return;
    }
    // Closing hangs on the text's fade and not the background's, so a message without a text
    // closes at once.
    eng::UITweens::Fade(text, 0.0f, kFadeSeconds).OnComplete([this] { CloseUI(); });
}

}  // namespace spinhole
