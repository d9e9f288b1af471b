#pragma once
// Base of every drawn screen element (texts and images): a colour with alpha and whether
// the element can be hit by the pointer. A disabled Graphic is neither drawn nor hit; its
// children are unaffected. Animation clips drive the colour and alpha through
// AnimatedGraphic.

#include "engine/anim/animated_graphic.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

class RectTransform;

class Graphic : public Component, public AnimatedGraphic {
public:
    Color color = Color::White();
    // When false the pointer passes through to whatever lies beneath.
    bool raycastTarget = true;
    // A press that lands here is the element's and still counts as a touch of the world
    // beneath (UISystem::pressOnUI stays false): an overlay that watches presses without
    // taking them from the game.
    bool sharesPressWithWorld = false;

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }

    RectTransform* rectTransform() const;

    void SetAnimatedAlpha(float a) override { color.a = a; }
    void SetAnimatedColor(const Color& c) override { color = c; }

    // A tint the element's button applies while pressed or disabled; multiplies `color`
    // when drawn. White when no button drives this graphic.
    const Color& stateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }

private:
    Color stateTint_ = Color::White();
};

}  // namespace eng
