#pragma once
// Checks a screen's layout as it is drawn: every visible text, measured with the renderer's own
// glyphs (the baked atlas and the same line layout), must keep clear of the edges of the
// element it sits in (its rounded corners included) and of the elements beside it. A text "sits in"
// its nearest ancestor that draws something (a button, a panel, a pill); the screen itself when
// there is none. The elements beside it are the other drawn elements that sit in the same one.
// Images among themselves are not checked (a red dot on a button is meant to overlap it).
//
// Findings are returned, not asserted, so that a test can print them all and a longer test
// (a whole journey through the game) can gather them screen after screen.

#include <string>
#include <vector>

#include "engine/ui/rect.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace spinhole::layout {

enum class FindingKind {
    OutsideParent,  // the text reaches the edge of what it sits in, or beyond
    OverSibling,    // the text meets an element beside it
    OverArea,       // the text meets an area the caller keeps clear (a picture of the field)
};

struct Finding {
    FindingKind kind = FindingKind::OutsideParent;
    std::string text;   // the text's object, as a path from the checked root
    std::string shown;  // what it shows
    std::string other;  // the parent, the sibling or the area
    eng::Rect ink;      // the text as drawn, screen pixels (y up)
    eng::Rect otherRect;
    float shortBy = 0.0f;  // how much room is missing, screen pixels
};

// Something drawn outside the screen canvases that texts must not cover, in screen pixels.
struct KeepClear {
    std::string name;
    eng::Rect rect;
};

struct Options {
    // Room kept between a text and the edges of what it sits in, times its font size (about
    // a button's usual padding).
    float edgeRoom = 0.4f;
    // Room kept between a text and an element beside it, times its font size.
    // ... for a text beside another, the smaller font size counts.
    float siblingRoom = 0.5f;
    // Room kept between a text and a picture beside it (its icon), times its font size.
    float iconRoom = 0.25f;
    std::vector<KeepClear> keepClear;
};

// Every fault under `root` (only what the engine's UI would draw now: active, visible).
// The glyph atlas is the one the build baked; when it cannot be loaded, one finding says so.
std::vector<Finding> CheckLayout(eng::Engine& engine, const eng::GameObject& root,
                                 const Options& options = {});

// The text as the renderer lays it out, screen pixels; an empty rect for an empty text.
// `object` carries the Text; the rect is where its glyphs' ink lies.
eng::Rect MeasureInk(eng::Engine& engine, const eng::GameObject& object);

// One line per finding ("outside parent: UISetting/.../StateText "English" in .../State,
// 6.0 px short"), for test messages and logs.
std::string Describe(const Finding& finding);
std::string Describe(const std::vector<Finding>& findings);

}  // namespace spinhole::layout
