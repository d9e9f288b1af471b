#pragma once
// The look shared by the screen templates: a few colours, dimmed backdrops, panels, captioned
// buttons bound to a screen's public handlers by name, display texts that let touches pass,
// red dots and lock icons. Layouts are in canvas units of the 1080 x 1920 reference screen.

#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/ui/ui_builder.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace spinhole {

class UIBase;

namespace ui_kit {

inline const eng::Color kPanel{0.11f, 0.12f, 0.22f, 0.97f};
inline const eng::Color kPanelEdge{0.45f, 0.38f, 0.95f, 1.0f};
inline const eng::Color kPrimary{0.27f, 0.82f, 0.50f, 1.0f};    // go on, play
inline const eng::Color kSecondary{0.42f, 0.55f, 0.95f, 1.0f};  // other ways
inline const eng::Color kNeutral{0.62f, 0.64f, 0.72f, 1.0f};    // decline, close
inline const eng::Color kAccent{1.0f, 0.80f, 0.25f, 1.0f};
inline const eng::Color kRed{0.95f, 0.22f, 0.22f, 1.0f};
inline const eng::Color kCaption{0.08f, 0.08f, 0.14f, 1.0f};

inline constexpr int kTitleSize = 96;
inline constexpr int kBodySize = 64;
inline constexpr int kButtonSize = 64;

inline constexpr std::string_view kCirclePicture = "Texture/UI/Circle";
inline constexpr std::string_view kLockPicture = "Texture/UI/Lock";

// A full-screen dim layer that takes the touches meant for the screens beneath.
eng::Image* MakeBackdrop(eng::GameObject& root, float alpha = 0.7f);
// A framed panel; returns the inner area, where the content goes.
eng::GameObject* MakePanel(eng::GameObject& parent, std::string name,
                           const eng::ui::Layout& layout);
// A display text: outlined, and not a touch target.
eng::Text* MakeLabel(eng::GameObject& parent, std::string name, std::string text, int fontSize,
                     const eng::ui::Layout& layout, eng::Color color = eng::Color::White());
// A button with a caption whose click calls the handler `handler` of `screen`.
eng::Button* MakeScreenButton(eng::GameObject& parent, std::string name, std::string caption,
                              const eng::ui::Layout& layout, eng::Color color, UIBase* screen,
                              std::string handler, int fontSize = kButtonSize);
// Makes a click of `button` call the handler `handler` of `screen`.
void BindHandler(eng::Button* button, UIBase* screen, std::string handler);
// A red dot (a notice on a button or cell).
eng::Image* MakeRedDot(eng::GameObject& parent, std::string name, const eng::ui::Layout& layout);
// A padlock picture.
eng::Image* MakeLockIcon(eng::GameObject& parent, std::string name, const eng::ui::Layout& layout,
                         eng::Color color = kAccent);

}  // namespace ui_kit
}  // namespace spinhole
