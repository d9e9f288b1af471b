/*
 * Builds small canvases inside a full engine and checks what the screen UI makes of them: who gets
 * a press, where rectangles land in pixels, and what is drawn in which order. The pointer tests
 * queue events, run a frame to have them handled, and then read a log shared by the handlers on
 * the squares. The layout tests read rectangles straight after a change with no frame in between,
 * so layout has to be worked out on demand. Screen positions count from the bottom left with y
 * upwards, and unless a test sets its own size the screen is 1080 x 1920, where a canvas unit is
 * one pixel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/color_utility.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tweens.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::Rect;

// Compares the four numbers one by one with a small tolerance, since anchors at a third and scaled
// parents leave rounding errors. The text in what names the case on a failure, which matters where
// one loop checks many layouts.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Writes "<name>:down", ":up" and ":click" into a shared log.
class PointerLog : public eng::Component,
                   public eng::IPointerDownHandler,
                   public eng::IPointerUpHandler,
                   public eng::IPointerClickHandler {
public:
    // The log is not owned and is written through the raw pointer, so it must be alive whenever
    // events are handed out.
    PointerLog(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    // The event data is ignored here and in the other two handlers; the tests ask who was called
    // and in what order, not with which position.
    void OnPointerDown(const eng::PointerEventData&) override { log_->push_back(name_ + ":down"); }
    void OnPointerUp(const eng::PointerEventData&) override { log_->push_back(name_ + ":up"); }
    void OnPointerClick(const eng::PointerEventData&) override {
        log_->push_back(name_ + ":click");
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

using Log = std::vector<std::string>;

// A 1080 x 1920 screen (canvas scale 1) with two overlapping 400 x 400 squares: "A" at the
// centre, "B" 100 units to the right and drawn above it. (590, 960) lies on both.
struct PointerFixture {
    // Members are initialised in the order they are declared, and the canvas and both images need
    // the engine, so it has to stay first.
    eng::Engine engine;
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    eng::Image* a = eng::ui::MakeImage(*canvas->gameObject(), "A",
                                       eng::ui::Fixed(eng::ui::kCenter, {0, 0}, {400, 400}));
    // Made after A on the same canvas, which makes it the later sibling and so the one on top.
    eng::Image* b = eng::ui::MakeImage(*canvas->gameObject(), "B",
                                       eng::ui::Fixed(eng::ui::kCenter, {100, 0}, {400, 400}));
    Log log;

    // The handlers are added in the body because log is declared last and its constructor has to
    // run before anything can write to it.
    PointerFixture() {
        a->gameObject()->AddComponent<PointerLog>(&log, "A");
        b->gameObject()->AddComponent<PointerLog>(&log, "B");
    }
    void Down(glm::vec2 p) { engine.input().QueuePointerDown(p); }
    void Up(glm::vec2 p) { engine.input().QueuePointerUp(p); }
    void Frame() { engine.Frame(1.0f / 120); }
    // Puts the press and the release into a single frame, so the input must keep both and deliver
    // them in order; looking at the state once per frame would miss the tap.
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
        Frame();
    }
};

// A covers x from 340 to 740 and B from 440 to 840, both with y from 760 to 1160. So 590 is on
// both, 400 on A alone and 780 on B alone.
constexpr glm::vec2 kOverlap{590, 960};
constexpr glm::vec2 kOnlyA{400, 960};
constexpr glm::vec2 kOnlyB{780, 960};
constexpr glm::vec2 kNothing{100, 100};

TEST(UIPointer, DownGoesToTheTopmostEligibleElement) {
    // Each case changes a fresh fixture through setup and presses once at the overlap. B is on top
    // by default, so "A:down" means that the change took B out of the way.
    struct Case {
        const char* name;
        std::function<void(PointerFixture&)> setup;
        Log expected;
    };
    const Case cases[] = {
        {"later sibling is on top", [](PointerFixture&) {}, {"B:down"}},
        {"raycastTarget off passes through",
         [](PointerFixture& f) { f.b->raycastTarget = false; },
         {"A:down"}},
        {"inactive element ignored",
         [](PointerFixture& f) { f.b->gameObject()->SetActive(false); },
         {"A:down"}},
        {"disabled graphic ignored", [](PointerFixture& f) { f.b->SetEnabled(false); }, {"A:down"}},
        {"group not blocking raycasts",
         [](PointerFixture& f) {
             // The group sits on B itself, so it must count for the element that carries it and
             // not just for the children.
             eng::ui::AddCanvasGroup(*f.b->gameObject())->blocksRaycasts = false;
         },
         {"A:down"}},
        {"transparent still blocks", [](PointerFixture& f) { f.b->SetAlpha(0); }, {"B:down"}},
        {"moved to first sibling",
         [](PointerFixture& f) { f.b->transform()->SetAsFirstSibling(); },
         {"A:down"}},
        {"handler on an ancestor",
         [](PointerFixture& f) {
             // A child graphic without handlers over B: the down climbs to B.
             eng::ui::MakeImage(*f.b->gameObject(), "Icon", eng::ui::Stretch());
         },
         {"B:down"}},
        {"higher sorting order wins",
         [](PointerFixture& f) {
             // "Lower" is made later and covers the whole screen, so it would win by order of
             // creation. Order 5 against 1 is what keeps B on top.
             f.canvas->sortingOrder = 5;
             auto* lower = eng::ui::MakeCanvas(f.engine, "Lower", 1);
             auto* over = eng::ui::MakeImage(*lower->gameObject(), "Over", eng::ui::Stretch());
             over->gameObject()->AddComponent<PointerLog>(&f.log, "Over");
         },
         {"B:down"}},
        {"canvas above everything",
         [](PointerFixture& f) {
             // The reverse of the case above: the fixture's canvas keeps its default order, and an
             // order of 1 is enough to cover all of it.
             auto* top = eng::ui::MakeCanvas(f.engine, "Top", 1);
             auto* over = eng::ui::MakeImage(*top->gameObject(), "Over", eng::ui::Stretch());
             over->gameObject()->AddComponent<PointerLog>(&f.log, "Over");
         },
         {"Over:down"}},
    };
    for (const Case& c : cases) {
        PointerFixture f;
        c.setup(f);
        f.Down(kOverlap);
        f.Frame();
        EXPECT_EQ(f.log, c.expected) << c.name;
        // Holds in all of the cases, since the press always lands on some element, be it A, B or
        // the one covering them.
        EXPECT_TRUE(f.engine.ui().lastDownOnUI()) << c.name;
    }
}

TEST(UIPointer, UpGoesToThePressedElementAndClickNeedsTheSameElement) {
    PointerFixture f;
    f.Tap(kOnlyA);
    EXPECT_EQ(f.log, (Log{"A:down", "A:up", "A:click"}));

    f.log.clear();
    f.Down(kOnlyA);
    f.Frame();
    // The release still goes to A, which saw the press and has to be able to let go of its pressed
    // look. B hears nothing, and there is no click because the two elements differ.
    f.Up(kOnlyB);  // slid off onto B before releasing
    f.Frame();
    EXPECT_EQ(f.log, (Log{"A:down", "A:up"}));

    f.log.clear();
    f.Down(kNothing);
    f.Up(kOnlyA);
    f.Frame();
    EXPECT_TRUE(f.log.empty()) << "a press that began on nothing gives A nothing";
    EXPECT_FALSE(f.engine.ui().lastDownOnUI());

    f.log.clear();
    // Two presses in a row without a release. The first one is closed when the second arrives, so
    // A gets its up before B's down and no click, and no element is left pressed.
    f.Down(kOnlyA);
    f.Down(kOnlyB);  // the release of the first press never arrived
    f.Up(kOnlyB);
    f.Frame();
    EXPECT_EQ(f.log, (Log{"A:down", "A:up", "B:down", "B:up", "B:click"}));
}

// Two questions with different lifetimes: pressOnUI holds while the finger is down, and
// lastDownOnUI and lastDownObject keep describing the latest press until another one replaces it.
TEST(UIPointer, PressStateTellsWhetherTheFingerIsOnTheUI) {
    PointerFixture f;
    f.Down(kOnlyA);
    f.Frame();
    EXPECT_TRUE(f.engine.ui().pressOnUI());
    EXPECT_EQ(f.engine.ui().lastDownObject(), f.a->gameObject());
    f.Up(kNothing);
    f.Frame();
    EXPECT_FALSE(f.engine.ui().pressOnUI());
    EXPECT_TRUE(f.engine.ui().lastDownOnUI()) << "still describes the last down";

    // A press on nothing replaces the record of the last one, so the object goes back to null and
    // A is not remembered.
    f.Down(kNothing);
    f.Frame();
    EXPECT_FALSE(f.engine.ui().pressOnUI());
    EXPECT_EQ(f.engine.ui().lastDownObject(), nullptr);
}

// An element that shares its presses with the world still gets them, but the press does not
// count as one on the screen, even once the element is gone.
TEST(UIPointer, AnElementSharingItsPressesLeavesThePressToTheWorld) {
    PointerFixture f;
    f.b->sharesPressWithWorld = true;
    f.Down(kOverlap);
    f.Frame();
    EXPECT_EQ(f.log, (Log{"B:down"}));
    EXPECT_FALSE(f.engine.ui().pressOnUI());
    EXPECT_FALSE(f.engine.ui().lastDownOnUI());
    // Destroyed while still pressed. What was decided at the press has to last until the release,
    // because the setting can no longer be read from the element.
    f.engine.Destroy(f.b->gameObject());
    f.Frame();
    EXPECT_FALSE(f.engine.ui().pressOnUI());
    // Ends the shared press so that the next one is judged by itself; otherwise the result for A
    // could come from leftover state.
    f.Up(kOverlap);
    f.Frame();

    f.Down(kOnlyA);  // A keeps its presses
    f.Frame();
    EXPECT_TRUE(f.engine.ui().pressOnUI());
}

TEST(UIPointer, PressedElementDestroyedBeforeReleaseGetsNothing) {
    PointerFixture f;
    f.Down(kOnlyB);
    f.Frame();
    // The frame that follows lets the destruction go through, so at the release B no longer
    // exists. The pressed element must have been forgotten by then, and neither an up nor a click
    // may be sent.
    f.engine.Destroy(f.b->gameObject());
    f.Frame();
    f.Up(kOnlyB);
    f.Frame();
    EXPECT_EQ(f.log, (Log{"B:down"}));
}

TEST(UIButton, ClickCallsListenersOnlyWhenInteractable) {
    PointerFixture f;
    int clicks = 0;
    // Centred 200 above the bottom edge and 300 x 120 in size, the button covers (390, 140) to
    // (690, 260), so the taps at (540, 200) hit its middle.
    eng::Button* button = eng::ui::MakeButton(
        *f.canvas->gameObject(), "Btn", eng::ui::Fixed(eng::ui::kBottom, {0, 200}, {300, 120}),
        Color::White(), [&] { ++clicks; });
    // Switched on so that the label, which lies over the button, takes the hit. The label has no
    // click handler, and the click has to find one further up.
    eng::ui::AddLabel(*button->gameObject(), "开始游戏", 48)->raycastTarget = true;
    const glm::vec2 onButton{540, 200};

    f.Tap(onButton);
    EXPECT_EQ(clicks, 1) << "a tap on the label climbs to the button";

    button->interactable = false;
    f.Tap(onButton);
    EXPECT_EQ(clicks, 1);

    button->interactable = true;
    auto* group = eng::ui::AddCanvasGroup(*f.canvas->gameObject());
    // The group sits on the canvas, two levels above the label, and the button's own flag is true
    // again, so the group alone stops this click.
    group->interactable = false;
    f.Tap(onButton);
    EXPECT_EQ(clicks, 1) << "a group above can switch buttons off";
    group->interactable = true;

    // A listener may clear the list while it runs; the others of that click still run.
    std::vector<int> order;
    // Takes away the counting listener as well, so the taps below run nothing but the two added
    // here.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] {
        order.push_back(1);
        button->onClick.RemoveAllListeners();
    });
    button->onClick.AddListener([&] { order.push_back(2); });
    f.Tap(onButton);
    f.Tap(onButton);
    // The first tap gives 1 and 2 although the first listener empties the list. The second tap
    // finds it empty; if the clear had been lost, the result would be 1, 2, 1, 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The groups above a button are looked up once and kept: every way a group can come to
// stand above it, or stop counting, must still be seen on the next question.
TEST(UIButton, InteractableFollowsGroupsAboveAsTheyChange) {
    PointerFixture f;
    // A level between the canvas and the button, where a group can be added, switched off and
    // destroyed, and which can be moved as a whole.
    GameObject* panel = f.engine.CreateGameObject("Panel", f.canvas->transform());
    eng::Button* button =
        eng::ui::MakeButton(*panel, "Btn", eng::ui::Fixed(eng::ui::kBottom, {0, 200}, {300, 120}));
    GameObject* other = f.engine.CreateGameObject("Other", f.canvas->transform());
    auto* otherGroup = eng::ui::AddCanvasGroup(*other);
    // This group is off from the start but stands beside the panel, not above it, so it must not
    // matter until the panel is moved under it.
    otherGroup->interactable = false;
    ASSERT_TRUE(button->IsInteractable());  // the groups are now kept

    auto* panelGroup = eng::ui::AddCanvasGroup(*panel);
    panelGroup->interactable = false;
    EXPECT_FALSE(button->IsInteractable()) << "a group added above";
    panelGroup->interactable = true;
    EXPECT_TRUE(button->IsInteractable()) << "its flag is read each time";
    // Both switches are used together: the group forbids pressing, but it is disabled as a
    // component, and then its flag must be ignored.
    panelGroup->interactable = false;
    panelGroup->SetEnabled(false);
    EXPECT_TRUE(button->IsInteractable()) << "a switched-off group does not count";
    panelGroup->SetEnabled(true);
    EXPECT_FALSE(button->IsInteractable());
    // Checked twice on purpose. Straight after the call the group still exists but is marked as
    // destroyed, and after the frame it is gone, so a kept pointer to it must have been dropped.
    f.engine.Destroy(panelGroup);
    EXPECT_TRUE(button->IsInteractable()) << "a destroyed group does not count";
    f.Frame();
    EXPECT_TRUE(button->IsInteractable()) << "nor once its memory has gone";

    // The button's own parent stays the same here; it is the level above that changes. Kept groups
    // must therefore be looked up again when any ancestor moves.
    panel->transform()->SetParent(other->transform());
    EXPECT_FALSE(button->IsInteractable()) << "moved below a group";
    panel->transform()->SetParent(f.canvas->transform());
    EXPECT_TRUE(button->IsInteractable()) << "moved out again";
}

TEST(UIButton, PressedAndDisabledTintTheTargetGraphic) {
    PointerFixture f;
    eng::Button* button = eng::ui::MakeButton(
        *f.canvas->gameObject(), "Btn", eng::ui::Fixed(eng::ui::kBottom, {0, 200}, {300, 120}));
    auto* image = button->GetComponent<eng::Image>();
    f.Down({540, 200});
    f.Frame();
    // The tint is read after a frame because the press is handled there. It is kept apart from the
    // image's own colour, so going back to normal needs no saved colour.
    EXPECT_EQ(image->stateTint(), button->colors.pressed);
    f.Up({540, 200});
    f.Frame();
    EXPECT_EQ(image->stateTint(), button->colors.normal);
    button->interactable = false;
    // The flag is a plain field, so assigning it cannot change the image by itself. The tint
    // follows when the button is updated in the frame.
    f.Frame();
    EXPECT_EQ(image->stateTint(), button->colors.disabled);
}

TEST(UIRectTransform, RectFromAnchorsPivotAndOffsets) {
    struct Case {
        const char* name;
        eng::ui::Layout layout;
        Rect rect;        // local, relative to the pivot
        Rect screenRect;  // pixels on a 1080 x 1920 screen
    };
    // Take the bottom right case: its anchor is (1080, 0), and the offset (-50, 50) puts the pivot
    // at (1030, 50). That pivot is the element's own bottom right corner, so the rectangle begins
    // 100 further left, at 930. In the last case the anchors span 640 to 1280 in height, and a
    // size of -100 takes 100 off the full width.
    const Case cases[] = {
        {"fixed at the centre",
         eng::ui::Fixed(eng::ui::kCenter, {0, 0}, {200, 100}),
         {-100, -50, 200, 100},
         {440, 910, 200, 100}},
        {"top left, pivot top left",
         eng::ui::Fixed(eng::ui::kTopLeft, {20, -30}, {100, 50}, eng::ui::kTopLeft),
         {0, -50, 100, 50},
         {20, 1840, 100, 50}},
        {"bottom right, pivot bottom right",
         eng::ui::Fixed(eng::ui::kBottomRight, {-50, 50}, {100, 100}, eng::ui::kBottomRight),
         {-100, 0, 100, 100},
         {930, 50, 100, 100}},
        {"stretched with margins",
         eng::ui::Span(eng::ui::kBottomLeft, eng::ui::kTopRight, {10, 20}, {-30, -40}),
         {-520, -930, 1040, 1860},
         {10, 20, 1040, 1860}},
        {"bottom band stretched across",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 200}},
         {-540, 0, 1080, 200},
         {0, 100, 1080, 200}},
        {"between anchors at a third",
         {{0, 1.0f / 3}, {1, 2.0f / 3}, {0.5f, 0.5f}, {0, 0}, {-100, 0}},
         {-490, -320, 980, 640},
         {50, 640, 980, 640}},
    };
    eng::Engine engine;
    auto* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    for (const Case& c : cases) {
        // All of them hang on one canvas, which is fine because plain siblings do not influence
        // each other's rectangles.
        auto* rt = eng::ui::MakeRect(*canvas->gameObject(), c.name, c.layout);
        ExpectRectNear(rt->rect(), c.rect, c.name);
        ExpectRectNear(rt->screenRect(), c.screenRect, c.name);
    }

    // Offsets set on a stretched element keep the opposite corner.
    auto* rt = eng::ui::MakeRect(*canvas->gameObject(), "panel", eng::ui::Stretch());
    // With the lower left corner at (40, 60), the second call puts the upper right one at (1060,
    // 1910). The size is then 1020 x 1850, and the corner set first has not moved.
    rt->SetOffsetMin({40, 60});
    rt->SetOffsetMax({-20, -10});
    ExpectRectNear(rt->screenRect(), {40, 60, 1020, 1850}, "offsets");

    // A child of a scaled parent scales about the parent's pivot; corners in screen pixels.
    auto* parent = eng::ui::MakeRect(*canvas->gameObject(), "parent",
                                     eng::ui::Fixed(eng::ui::kCenter, {0, 0}, {200, 200}));
    // Doubled about its centre (540, 960), the parent reaches up to (740, 1160). The child hangs
    // in that corner, and its 50 units become 100 pixels, so its lower left corner is at (640,
    // 1060).
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* child =
        eng::ui::MakeRect(*parent->gameObject(), "child",
                          eng::ui::Fixed(eng::ui::kTopRight, {0, 0}, {50, 50}, eng::ui::kTopRight));
    std::array<glm::vec3, 4> corners;
    child->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], glm::vec3(540 + 100, 960 + 100, 0)) << "bottom left";
    EXPECT_EQ(corners[2], glm::vec3(540 + 200, 960 + 200, 0)) << "top right";

    // The transform's local position moves an element on top of its anchored position
    // (how transform tweens and animation clips move screen elements).
    auto* moved = eng::ui::MakeRect(*canvas->gameObject(), "moved",
                                    eng::ui::Fixed(eng::ui::kCenter, {10, 0}, {100, 100}));
    // The anchored position (10, 0) and the local position (0, 300) add up, which puts the centre
    // at (550, 1260) and the lower left corner at (500, 1210). The depth of 5 leaves the screen
    // rectangle alone.
    moved->transform()->SetLocalPosition({0, 300, 5});
    ExpectRectNear(moved->screenRect(), {500, 1210, 100, 100}, "moved");
}

TEST(UICanvas, ScaleFactorKeepsThePortraitLayoutVisible) {
    struct Case {
        glm::vec2 screen;
        eng::CanvasScaleMode mode;
        float match;
        float factor;
    };
    // Expand takes the smaller of the two ratios to 1080 x 1920, so nothing is cut off: 1920 x
    // 1080 gives 1.78 and 0.5625, and the latter wins. Matching mixes the ratios as powers: 2 and
    // 1 at a match of 0.5 give the square root of 2, not 1.5. An empty screen gives the factor of
    // a one-pixel screen, so later divisions by it stay finite.
    const Case cases[] = {
        {{1080, 1920}, eng::CanvasScaleMode::Expand, 0, 1.0f},
        {{540, 960}, eng::CanvasScaleMode::Expand, 0, 0.5f},
        {{1080, 2340}, eng::CanvasScaleMode::Expand, 0, 1.0f},     // tall phone: by width
        {{1920, 1080}, eng::CanvasScaleMode::Expand, 0, 0.5625f},  // landscape window: by height
        {{1080, 2340}, eng::CanvasScaleMode::MatchWidthOrHeight, 1, 2340.0f / 1920},
        {{2160, 1920}, eng::CanvasScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {{0, 0}, eng::CanvasScaleMode::Expand, 0, 1.0f / 1920},  // minimised: finite
    };
    for (const Case& c : cases)
        EXPECT_NEAR(eng::Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.mode, c.match), c.factor,
                    1e-5f)
            << c.screen.x << "x" << c.screen.y;
}

TEST(UIRectTransformUtility, ScreenPointToLocalPointOnAScaledCanvas) {
    eng::EngineOptions options;
    options.screenWidth = 540;  // half the reference: 0.5 pixels per canvas unit
    options.screenHeight = 960;
    eng::Engine engine(std::move(options));
    auto* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    auto* canvasRect = canvas->GetComponent<eng::RectTransform>();
    auto* box = eng::ui::MakeRect(*canvas->gameObject(), "box",
                                  eng::ui::Fixed(eng::ui::kCenter, {100, 200}, {200, 200}));

    // Starts with a value that is not the answer, so a call that returned true without writing the
    // point would be noticed.
    glm::vec2 local{-1, -1};
    // The box's pivot is at canvas (640, 1160), screen (320, 580).
    ASSERT_TRUE(eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {345, 530},
                                                                              nullptr, local));
    // The screen point is (25, -50) pixels from the pivot, and at 0.5 pixels per unit that is (50,
    // -100) units. The next line goes the opposite way and must arrive at the same pixel.
    EXPECT_EQ(local, glm::vec2(50, -100));
    EXPECT_EQ(eng::RectTransformUtility::LocalPointToScreenPoint(*box, local), glm::vec2(345, 530));

    // The canvas rectangle's origin is the screen centre: right of it is positive x.
    ASSERT_TRUE(eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        canvasRect, {400, 100}, nullptr, local));
    // The centre of the screen is at (270, 480), so the point is (130, -380) pixels away from it,
    // which makes twice that in canvas units.
    EXPECT_EQ(local, glm::vec2(260, -760));

    // Placing an element over a projected world point puts its pivot there.
    auto* bubble = eng::ui::MakeRect(*box->gameObject(), "bubble",
                                     eng::ui::Fixed(eng::ui::kTopLeft, {0, 0}, {80, 40}));
    // The bubble is a child of the box and anchored to its corner, so the screen point has to be
    // turned into an offset in the parent's space. Its pivot is in the middle, which is why the
    // centre of its rectangle can be checked.
    ASSERT_TRUE(eng::RectTransformUtility::PlaceAtScreenPoint(*bubble, {100, 700}));
    EXPECT_EQ(bubble->screenRect().center(), glm::vec2(100, 700));
    // A camera at the origin looking along +z sees (0, 0, 10) at the screen centre; a
    // point behind it leaves the element where it was.
    auto* camera = engine.CreateGameObject("Camera")->AddComponent<eng::Camera>();
    ASSERT_TRUE(eng::RectTransformUtility::PlaceAtWorldPoint(*bubble, *camera, {0, 0, 10}));
    EXPECT_EQ(bubble->screenRect().center(), glm::vec2(270, 480));
    // Dividing by a negative depth would still give a plausible screen position, mirrored through
    // the centre, so a point behind the camera has to be refused before the element is moved.
    EXPECT_FALSE(eng::RectTransformUtility::PlaceAtWorldPoint(*bubble, *camera, {0, 0, -10}));
    EXPECT_EQ(bubble->screenRect().center(), glm::vec2(270, 480));

    // No rect, or a flattened one: false, the point untouched.
    local = {7, 7};
    EXPECT_FALSE(eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {1, 1},
                                                                               nullptr, local));
    // With a width of zero, all local x values fall on one screen column, so there is no way back
    // from the screen point to a local one.
    box->transform()->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(
        eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1, 1}, nullptr, local));
    EXPECT_EQ(local, glm::vec2(7, 7));
}

TEST(UIColorUtility, ParsesHtmlHexForms) {
    struct Valid {
        const char* text;
        Color color;
    };
    // In the short forms each digit is doubled, so the 1 in "#1234" means 0x11, which is 17 of
    // 255. Forms without an alpha part are opaque, and upper and lower case may be mixed.
    const Valid valid[] = {
        {"#FFF", {1, 1, 1, 1}},
        {"#f00", {1, 0, 0, 1}},
        {"#00FF00", {0, 1, 0, 1}},
        {"#0000ff80", {0, 0, 1, 128 / 255.0f}},
        {"#1234", {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}},
        {"#AbCdEf", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
    };
    for (const Valid& v : valid) {
        // Begins fully transparent, so the alpha of 1 that the shorter forms expect must have been
        // written by the parser.
        Color out = Color::Clear();
        ASSERT_TRUE(eng::ColorUtility::TryParseHtmlString(v.text, out)) << v.text;
        EXPECT_FLOAT_EQ(out.r, v.color.r) << v.text;
        EXPECT_FLOAT_EQ(out.g, v.color.g) << v.text;
        EXPECT_FLOAT_EQ(out.b, v.color.b) << v.text;
        EXPECT_FLOAT_EQ(out.a, v.color.a) << v.text;
    }
    // Besides wrong lengths and stray spaces there are a sign and a 0x prefix at an accepted
    // length. A general number parser such as strtol would take those, so each character has to be
    // checked as a hex digit.
    const char* invalid[] = {"",           "#",       "FFFFFF", "#FFFFF", "#FFFFFFF",
                             "#FFFFFFFFF", "#GGGGGG", " #FFF",  "#FFF ",  "#FF FF",
                             "#-FFFFF",    "#+FF",    "red",    "#0x12FF"};
    // No channel is 0 or 1, so a partial write before the parser gives up would be visible in the
    // comparison.
    const Color sentinel{0.25f, 0.5f, 0.75f, 0.125f};
    for (const char* text : invalid) {
        Color out = sentinel;
        EXPECT_FALSE(eng::ColorUtility::TryParseHtmlString(text, out)) << "'" << text << "'";
        EXPECT_EQ(out, sentinel) << "'" << text << "'";
    }
    // 0.5 * 255 is 127.5 and comes out as 80, which is 128, so the channel is rounded and not cut
    // off. The text carries no leading hash sign.
    EXPECT_EQ(eng::ColorUtility::ToHtmlStringRGBA({1, 0, 0.5f, 1}), "FF0080FF");
}

TEST(UIGridLayout, ChildrenFillCellsInSiblingOrder) {
    eng::Engine engine;
    auto* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    // 700 wide with 50 padding each side: room for three 180-unit cells 20 apart.
    auto* content = eng::ui::MakeRect(
        *canvas->gameObject(), "Content",
        eng::ui::Fixed(eng::ui::kTopLeft, {0, 0}, {700, 1000}, eng::ui::kTopLeft));
    auto* grid = content->gameObject()->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {180, 180};
    grid->spacing = {20, 20};
    grid->padding = {50, 50, 10, 10};
    std::vector<eng::RectTransform*> cells;
    // The cells get an absurd position and a size of 1 x 1, so a rectangle that looks right can
    // only have come from the grid.
    for (int i = 0; i < 5; ++i)
        cells.push_back(eng::ui::MakeRect(*content->gameObject(), "Cell" + std::to_string(i),
                                          eng::ui::Fixed(eng::ui::kCenter, {999, 999}, {1, 1})));

    // The content starts at the top edge of the screen and has a padding of 10 there. The first
    // row hangs from this height, and the second begins 200 lower, one cell and one gap.
    const float top = 1920 - 10;
    ExpectRectNear(cells[0]->screenRect(), {50, top - 180, 180, 180}, "first cell");
    ExpectRectNear(cells[2]->screenRect(), {450, top - 180, 180, 180}, "third column");
    ExpectRectNear(cells[3]->screenRect(), {50, top - 380, 180, 180}, "second row");
    // Five cells need three columns and two rows: 50 + 3 * 180 + 2 * 20 + 50 = 680 wide and 10 + 2
    // * 180 + 20 + 10 = 400 high.
    EXPECT_EQ(grid->RequiredSize(5, content->rect()), glm::vec2(680, 400));

    // Reordering and switching off children rearranges at once.
    cells[4]->transform()->SetSiblingIndex(0);
    // The active order is now 4, 0, 2, 3. Cell 2 takes the third column as before, because one
    // cell moved in ahead of it and another dropped out, and cell 3 still opens the second row.
    cells[1]->gameObject()->SetActive(false);
    ExpectRectNear(cells[4]->screenRect(), {50, top - 180, 180, 180}, "moved first");
    ExpectRectNear(cells[2]->screenRect(), {450, top - 180, 180, 180}, "skips the inactive cell");
    ExpectRectNear(cells[3]->screenRect(), {50, top - 380, 180, 180}, "unchanged");
}

TEST(UITweens, FadesAndClipsDriveTheAlpha) {
    eng::Engine engine;
    auto* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    auto* text = eng::ui::MakeText(*canvas->gameObject(), "Score", "120", 60, eng::ui::Stretch());
    auto* group = eng::ui::AddCanvasGroup(*canvas->gameObject());

    eng::UITweens::Fade(text, 0.0f, 0.2f);
    eng::UITweens::Fade(group, 0.5f, 0.2f);
    // Half way through, with the ease left at its default, so the checks ask for a value strictly
    // between the ends and do not tie themselves to a curve.
    engine.Frame(0.1f);
    EXPECT_GT(text->alpha(), 0.0f);
    EXPECT_LT(text->alpha(), 1.0f);
    // Twice 0.1f is exactly 0.2f, so the second step lands on the end of both fades and no further
    // frame is needed.
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    // Killing the element's tweens stops a fade where it is, then a new fade takes over.
    eng::UITweens::Fade(text, 1.0f, 0.2f);
    engine.Frame(0.1f);
    // The fade is found through the text component it was started on. The frame below is as long
    // as the whole fade, so one that was still running would have reached 1.
    eng::Tweens::Kill(text);
    float stopped = text->alpha();
    engine.Frame(0.2f);
    EXPECT_FLOAT_EQ(text->alpha(), stopped);
    EXPECT_FLOAT_EQ(text->color.r, 1.0f) << "a fade leaves the colour alone";

    // Animation clips reach texts and images through their alpha track.
    auto* image = eng::ui::MakeImage(*canvas->gameObject(), "Flash", eng::ui::Stretch());
    eng::AnimationClip clip;
    clip.name = "flash";
    // Two keys, from 1 at the start to 0 at half a second. A quarter of a second lies in the
    // middle, so the image shows 0.5.
    clip.alpha = {{0.0f, 1.0f}, {0.5f, 0.0f}};
    auto* animation = image->gameObject()->AddComponent<eng::Animation>();
    animation->AddClip(clip);
    animation->Play();
    engine.Frame(0.25f);
    EXPECT_NEAR(image->alpha(), 0.5f, 1e-4f);
}

TEST(UIDrawList, BackToFrontWithGroupAlphaAndTints) {
    eng::Engine engine;
    auto* back = eng::ui::MakeCanvas(engine, "Back", 0);
    auto* front = eng::ui::MakeCanvas(engine, "Front", 10);
    // Created before the back canvas's content, yet drawn after it.
    auto* hud =
        eng::ui::MakeText(*front->gameObject(), "Score", "最高得分：0", 60, eng::ui::Stretch());
    auto* panel =
        eng::ui::MakeImage(*back->gameObject(), "Panel", eng::ui::Stretch(), {1, 0, 0, 0.5f});
    auto* icon = eng::ui::MakeImage(*panel->gameObject(), "Icon",
                                    eng::ui::Fixed(eng::ui::kCenter, {0, 0}, {10, 10}));
    // Left out because it is inactive, while the next image is active but has an alpha of 0. These
    // are two separate reasons, and the expected count of three covers both.
    auto* hidden = eng::ui::MakeImage(*back->gameObject(), "Hidden", eng::ui::Stretch());
    auto* faded =
        eng::ui::MakeImage(*back->gameObject(), "Faded", eng::ui::Stretch(), {1, 1, 1, 0});
    hidden->gameObject()->SetActive(false);
    // Placed on the panel after its child was made. It halves the panel's own 0.5 to 0.25 and the
    // icon's 1 to 0.5.
    eng::ui::AddCanvasGroup(*panel->gameObject(), 0.5f);

    std::vector<eng::UIDrawItem> items = engine.ui().DrawList();
    // ASSERT and not EXPECT, because the lines below index the first three items and must not run
    // on a shorter list.
    ASSERT_EQ(items.size(), 3u) << "inactive and fully transparent elements are left out";
    // A parent comes before its child, so the icon is painted over the panel. The text follows
    // last because its canvas has the higher order, 10 against 0.
    EXPECT_EQ(items[0].image, panel);
    EXPECT_EQ(items[1].image, icon);
    EXPECT_EQ(items[2].text, hud);
    EXPECT_EQ(items[2].canvas, front);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.25f) << "own alpha times the group's";
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f) << "the group covers its children";
    // Centred on the panel, which fills the screen, the 10 x 10 icon begins 5 pixels left of and
    // below (540, 960).
    ExpectRectNear(items[1].screenRect, {535, 955, 10, 10}, "icon");
    (void)faded;
}

}  // namespace
