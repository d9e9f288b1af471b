#pragma once
// The look shared by the screen templates: a few colours, dimmed backdrops, panels, captioned
// buttons bound to a screen's public handlers by name, display texts that let touches pass,
// red dots and lock icons. Layouts are in canvas units of the 1080 x 1920 reference screen.

#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/ui/ui_builder.h"
#include "game/audio/sound_cues.h"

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
// Button icons (white on transparent, tinted with the caption's colour).
inline constexpr std::string_view kIconPlay = "Texture/UI/Icon_Play";
inline constexpr std::string_view kIconRecords = "Texture/UI/Icon_Records";
inline constexpr std::string_view kIconSkins = "Texture/UI/Icon_Skins";
inline constexpr std::string_view kIconSettings = "Texture/UI/Icon_Settings";
inline constexpr std::string_view kIconPause = "Texture/UI/Icon_Pause";
inline constexpr std::string_view kIconRestart = "Texture/UI/Icon_Restart";
inline constexpr std::string_view kIconHome = "Texture/UI/Icon_Home";
inline constexpr std::string_view kIconVideo = "Texture/UI/Icon_Video";
inline constexpr std::string_view kIconClose = "Texture/UI/Icon_Close";
inline constexpr std::string_view kIconMusic = "Texture/UI/Icon_Music";
inline constexpr std::string_view kIconSound = "Texture/UI/Icon_Sound";
inline constexpr std::string_view kIconMotion = "Texture/UI/Icon_Motion";
inline constexpr std::string_view kIconVibration = "Texture/UI/Icon_Vibration";
inline constexpr std::string_view kIconLanguage = "Texture/UI/Icon_Language";

// A full-screen dim layer that takes the touches meant for the screens beneath.
eng::Image* MakeBackdrop(eng::GameObject& root, float alpha = 0.7f);
// A framed panel; returns the inner area, where the content goes.
eng::GameObject* MakePanel(eng::GameObject& parent, std::string name,
                           const eng::ui::Layout& layout);
// A display text: outlined, and not a touch target.
eng::Text* MakeLabel(eng::GameObject& parent, std::string name, std::string text, int fontSize,
                     const eng::ui::Layout& layout, eng::Color color = eng::Color::White());
// A display text showing the language table's text of `key` (relabelled when the language
// changes).
eng::Text* MakeKeyLabel(eng::GameObject& parent, std::string name, std::string key, int fontSize,
                        const eng::ui::Layout& layout, eng::Color color = eng::Color::White());
// Makes `text` show the text of `key`.
void Localize(eng::Text* text, std::string key);
// A rounded, shaded button with a caption (the text of the key `caption`) (and an icon left of it,
// or alone when the caption is empty) whose click calls the handler `handler` of `screen`. Pressed,
// it sinks.
eng::Button* MakeScreenButton(eng::GameObject& parent, std::string name, std::string caption,
                              const eng::ui::Layout& layout, eng::Color color, UIBase* screen,
                              std::string handler, int fontSize = kButtonSize,
                              std::string_view icon = {});
// Rounds and shades a plain image as the buttons are (`radius` in canvas units).
void MakeRounded(eng::Image* image, float radius, float shade = 1.0f, bool shadow = true);
// Makes a click of `button` call the handler `handler` of `screen`, then play `clip` (a
// press; a switch plays its own), so that a switch turning the effects on is heard.
void BindHandler(eng::Button* button, UIBase* screen, std::string handler,
                 std::string_view clip = sound::kClick);
// A red dot (a notice on a button or cell).
eng::Image* MakeRedDot(eng::GameObject& parent, std::string name, const eng::ui::Layout& layout);
// A padlock picture.
eng::Image* MakeLockIcon(eng::GameObject& parent, std::string name, const eng::ui::Layout& layout,
                         eng::Color color = kAccent);

}  // namespace ui_kit
}  // namespace spinhole
