#pragma once
// Terse construction of screen layouts in code, for the screen templates under "UI/":
//
//   ui::Place(root, ui::Stretch());
//   auto* title = ui::MakeText(root, "Title", "关卡1", 72, ui::Fixed(ui::kTop, {0, -200}, {800,
//   120})); auto* play = ui::MakeButton(root, "BtnPlay", ui::Fixed(ui::kCenter, {0, 0}, {400,
//   160}),
//                               Color::White(), [this] { OnBtnPlayClick(); });
//
// Every made object is the last child of its parent, so it draws above earlier siblings.

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/ui/text.h"

namespace eng {
class Button;
class Canvas;
class CanvasGroup;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace eng

namespace eng::ui {

// Anchor points (fractions of the parent rectangle).
inline const glm::vec2 kCenter{0.5f, 0.5f};
inline const glm::vec2 kTop{0.5f, 1.0f};
inline const glm::vec2 kBottom{0.5f, 0.0f};
inline const glm::vec2 kLeft{0.0f, 0.5f};
inline const glm::vec2 kRight{1.0f, 0.5f};
inline const glm::vec2 kTopLeft{0.0f, 1.0f};
inline const glm::vec2 kTopRight{1.0f, 1.0f};
inline const glm::vec2 kBottomLeft{0.0f, 0.0f};
inline const glm::vec2 kBottomRight{1.0f, 0.0f};

// The values a RectTransform takes.
struct Layout {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
};

// A fixed size, its centre (or `pivot`) `position` away from one anchor point.
Layout Fixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = kCenter);
// Stretches between two anchor points, edges moved by the offsets (offsetMin for the lower
// left corner, offsetMax for the upper right; a 20-unit margin is {20, 20}, {-20, -20}).
Layout Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin = {0, 0},
            glm::vec2 offsetMax = {0, 0});
// Fills the parent, minus a margin on every side.
Layout Stretch(float margin = 0.0f);

// A root canvas object (Canvas plus a RectTransform filling the screen).
Canvas* MakeCanvas(Engine& engine, std::string name, int sortingOrder = 0,
                   Transform* parent = nullptr);
// Gives `object` a RectTransform (or updates the one it has) with the layout.
RectTransform* Place(GameObject& object, const Layout& layout);
// An empty element, for grouping.
RectTransform* MakeRect(GameObject& parent, std::string name, const Layout& layout);
Text* MakeText(GameObject& parent, std::string name, std::string text, int fontSize,
               const Layout& layout, Color color = Color::White(),
               TextAnchor alignment = TextAnchor::MiddleCenter);
// An image; with a picture path the picture is loaded from the assets.
Image* MakeImage(GameObject& parent, std::string name, const Layout& layout,
                 Color color = Color::White(), std::string_view picturePath = {});
// An image with a Button on it; `onClick` (if any) is its first listener.
Button* MakeButton(GameObject& parent, std::string name, const Layout& layout,
                   Color color = Color::White(), std::function<void()> onClick = {},
                   std::string_view picturePath = {});
// A text child filling a button (or any element), for its caption.
Text* AddLabel(GameObject& parent, std::string text, int fontSize, Color color = Color::Black());
CanvasGroup* AddCanvasGroup(GameObject& object, float alpha = 1.0f);

}  // namespace eng::ui
