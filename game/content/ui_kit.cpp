/*
 * Builds the shared widgets from the engine's UI builder and then sets the common look on them.
 * Panels and buttons get their corners and shading from MakeRounded, and captions pass through
 * Localize, which fills in the text and leaves a component holding the key. MakeScreenButton
 * combines these and ends in BindHandler, which ties a click to a screen's handler by name. The
 * new objects hang under the parent passed in, and the raw pointers returned are for further
 * set-up by the caller.
 */
#include "game/content/ui_kit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/localized_text.h"
#include "game/foundation/texts.h"
#include "game/screens/ui_base.h"

namespace spinhole::ui_kit {

namespace ui = eng::ui;

eng::Image* MakeBackdrop(eng::GameObject& root, float alpha) {
    return ui::MakeImage(root, "Backdrop", ui::Stretch(), {0.0f, 0.0f, 0.02f, alpha});
}

// The frame is a larger image showing around an inner one inset by 6 units. The inner radius is
// smaller by the same 6 (56 and 50), which keeps the border even round the corners. Just the outer
// image casts a shadow. Content placed in the result is measured from the inner area, so a 900
// wide panel offers 888.
eng::GameObject* MakePanel(eng::GameObject& parent, std::string name, const ui::Layout& layout) {
    eng::Image* edge = ui::MakeImage(parent, std::move(name), layout, kPanelEdge);
    MakeRounded(edge, 56.0f, 0.6f, true);
    eng::Image* inner = ui::MakeImage(*edge->gameObject(), "Inner", ui::Stretch(6.0f), kPanel);
    MakeRounded(inner, 50.0f, 0.35f, false);
    return inner->gameObject();
}

void MakeRounded(eng::Image* image, float radius, float shade, bool shadow) {
    image->cornerRadius = radius;
    image->shade = shade;
    image->dropShadow = shadow;
}

eng::Text* MakeLabel(eng::GameObject& parent, std::string name, std::string text, int fontSize,
                     const ui::Layout& layout, eng::Color color) {
    eng::Text* label =
        ui::MakeText(parent, std::move(name), std::move(text), fontSize, layout, color);
    label->raycastTarget = false;
    label->outline = eng::TextOutline{{0.0f, 0.0f, 0.05f, 0.85f}, {3.0f, -3.0f}};
    return label;
}

eng::Text* MakeKeyLabel(eng::GameObject& parent, std::string name, std::string key, int fontSize,
                        const ui::Layout& layout, eng::Color color) {
    // Starts empty, since Localize sets the text at once.
    eng::Text* label = MakeLabel(parent, std::move(name), {}, fontSize, layout, color);
    Localize(label, std::move(key));
    return label;
}

// The text is looked up before the key is moved into the component; the other order would look up
// a moved-from string.
void Localize(eng::Text* text, std::string key) {
    text->text = Tr(key);
    text->gameObject()->AddComponent<LocalizedText>()->key = std::move(key);
}

eng::Button* MakeScreenButton(eng::GameObject& parent, std::string name, std::string caption,
                              const ui::Layout& layout, eng::Color color, UIBase* screen,
                              std::string handler, int fontSize, std::string_view icon) {
    eng::Button* button = ui::MakeButton(parent, std::move(name), layout, color);
    auto* image = button->gameObject()->GetComponent<eng::Image>();
    // The radius follows the shorter side, so a 320 x 200 button gets 64.
    MakeRounded(image, std::min({layout.sizeDelta.x, layout.sizeDelta.y}) * 0.32f);
    button->colors.pressed = {0.82f, 0.82f, 0.82f, 1.0f};
    // At 320 x 200 the width is under 2.2 x 200 = 440, so an icon and caption are stacked. At 620
    // x 230 the limit is 506, so they sit side by side.
    const float w = layout.sizeDelta.x, h = layout.sizeDelta.y;
    // Narrow buttons stack the icon over the caption; wide ones put it left of the caption.
    const bool stacked = !icon.empty() && !caption.empty() && w < h * 2.2f;
    // For a stacked 320 x 200 button the icon is 84 across and centred 34 above the middle. Its
    // lower edge is then 108 below the top, and the caption starts at 112.
    const float iconSize = stacked ? h * 0.42f : std::min(h * 0.5f, 96.0f);
    if (!icon.empty()) {
        // Stays at the centre when there is no caption.
        glm::vec2 at{0.0f};
        if (stacked)
            at = {0.0f, h * 0.5f - h * 0.12f - iconSize * 0.5f};
        else if (!caption.empty())
            at = {-w * 0.5f + h * 0.22f + iconSize * 0.5f, 0.0f};
        eng::Image* glyph =
            ui::MakeImage(*button->gameObject(), "Icon",
                          ui::Fixed(ui::kCenter, at, glm::vec2(iconSize)), kCaption, icon);
        glyph->preserveAspect = true;
        glyph->raycastTarget = false;
    }
    if (!caption.empty()) {
        // The label is made without text because `caption` is a key, not the words to show.
        // Localize takes the string over, so `caption` must not be read after it.
        eng::Text* label = ui::AddLabel(*button->gameObject(), {}, fontSize, kCaption);
        Localize(label, std::move(caption));
        if (stacked) {
            // The caption takes the lower part, under the icon.
            ui::Place(*label->gameObject(), ui::Span(ui::kBottomLeft, ui::kTopRight, {8, h * 0.06f},
                                                     {-8, -(h * 0.14f + iconSize)}));
        } else if (!icon.empty()) {
            // The caption takes the room right of the icon.
            const float left = h * 0.22f + iconSize;
            // Matches the icon's right edge: the same h * 0.22 margin as above plus its size.
            ui::Place(*label->gameObject(),
                      ui::Span(ui::kBottomLeft, ui::kTopRight, {left, 0}, {-h * 0.12f, 0}));
        }
    }
    BindHandler(button, screen, std::move(handler));
    return button;
}

// A missing screen or handler is logged and the listener is added all the same, so a misspelt name
// shows up in the log when the template is built, not at compile time. `clip` is a view kept by
// the listener, so its characters must outlive the button; constants such as the sound cues do.
void BindHandler(eng::Button* button, UIBase* screen, std::string handler, std::string_view clip) {
    if (!screen || !screen->HasHandler(handler))
        eng::Log::Warning("screen template: no handler " + handler + " for " +
                          button->gameObject()->name());
    // Holds the screen through a Ref and checks it at each click, so a click with no live screen
    // skips the handler and still plays the clip.
    button->onClick.AddListener(
        [target = eng::Ref<UIBase>(screen), handler = std::move(handler), clip] {
            if (UIBase* live = target.get()) live->InvokeHandler(handler);
            sound::Play(clip);
        });
}

eng::Image* MakeRedDot(eng::GameObject& parent, std::string name, const ui::Layout& layout) {
    eng::Image* dot = ui::MakeImage(parent, std::move(name), layout, kRed, kCirclePicture);
    // A dot usually overlaps the corner of a button, and touches there must reach the button.
    dot->raycastTarget = false;
    return dot;
}

eng::Image* MakeLockIcon(eng::GameObject& parent, std::string name, const ui::Layout& layout,
                         eng::Color color) {
    eng::Image* lock = ui::MakeImage(parent, std::move(name), layout, color, kLockPicture);
    lock->preserveAspect = true;
    lock->raycastTarget = false;
    return lock;
}

}  // namespace spinhole::ui_kit
