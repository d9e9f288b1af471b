#include "game/content/ui_kit.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole::ui_kit {

namespace ui = eng::ui;

eng::Image* MakeBackdrop(eng::GameObject& root, float alpha) {
    return ui::MakeImage(root, "Backdrop", ui::Stretch(), {0.0f, 0.0f, 0.02f, alpha});
}

eng::GameObject* MakePanel(eng::GameObject& parent, std::string name, const ui::Layout& layout) {
    eng::Image* edge = ui::MakeImage(parent, std::move(name), layout, kPanelEdge);
    return ui::MakeImage(*edge->gameObject(), "Inner", ui::Stretch(6.0f), kPanel)->gameObject();
}

eng::Text* MakeLabel(eng::GameObject& parent, std::string name, std::string text, int fontSize,
                     const ui::Layout& layout, eng::Color color) {
    eng::Text* label =
        ui::MakeText(parent, std::move(name), std::move(text), fontSize, layout, color);
    label->raycastTarget = false;
    label->outline = eng::TextOutline{{0.0f, 0.0f, 0.05f, 0.85f}, {3.0f, -3.0f}};
    return label;
}

eng::Button* MakeScreenButton(eng::GameObject& parent, std::string name, std::string caption,
                              const ui::Layout& layout, eng::Color color, UIBase* screen,
                              std::string handler, int fontSize) {
    eng::Button* button = ui::MakeButton(parent, std::move(name), layout, color);
    ui::AddLabel(*button->gameObject(), std::move(caption), fontSize, kCaption);
    BindHandler(button, screen, std::move(handler));
    return button;
}

void BindHandler(eng::Button* button, UIBase* screen, std::string handler) {
    if (!screen || !screen->HasHandler(handler))
        eng::Log::Warning("screen template: no handler " + handler + " for " +
                          button->gameObject()->name());
    button->onClick.AddListener([target = eng::Ref<UIBase>(screen), handler = std::move(handler)] {
        if (UIBase* live = target.get()) live->InvokeHandler(handler);
    });
}

eng::Image* MakeRedDot(eng::GameObject& parent, std::string name, const ui::Layout& layout) {
    eng::Image* dot = ui::MakeImage(parent, std::move(name), layout, kRed, kCirclePicture);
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
