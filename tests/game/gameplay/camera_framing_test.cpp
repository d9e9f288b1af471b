// The lens rule: hole and ball inside the safe frame (under the HUD band) whenever the
// ball is within the camera's follow distance, over geometry tables and over real runs.

#include "game/gameplay/camera_framing.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/screens/hole_edge_marker.h"

namespace spinhole {
namespace {

// Normalised screen position (-1..1, y up) of `p` through a lens at `eye`.
glm::vec2 Project(const Framing& f, const glm::vec3& eye, float aspect, const glm::vec3& p) {
    const glm::vec3 v = glm::inverse(f.rotation) * (p - eye);  // x right, y up, z forward
    const float t = std::tan(glm::radians(f.fieldOfView) * 0.5f);
    return {v.x / v.z / (t * aspect), v.y / v.z / t};
}

void ExpectInside(const glm::vec2& p, const SafeFrame& frame, const char* what) {
    EXPECT_GE(p.x, frame.left - 1e-3f) << what;
    EXPECT_LE(p.x, frame.right + 1e-3f) << what;
    EXPECT_GE(p.y, frame.bottom - 1e-3f) << what;
    EXPECT_LE(p.y, frame.top + 1e-3f) << what;
}

TEST(CameraFraming, HoleAndBallStayInsideTheSafeFrameAllRoundTheField) {
    // Distances from the start (30) to the follow limit (100), every direction round the
    // centre; the eye is where CameraControl hangs it.
    for (float distance : {30.0f, 45.0f, 70.0f, 99.0f}) {
        for (int step = 0; step < 16; ++step) {
            const float a = static_cast<float>(step) * 3.14159265f / 8.0f;
            const glm::vec3 ball{distance * std::sin(a), 0, distance * std::cos(a)};
            FramingInput in;
            in.ball = ball;
            in.eye = CameraControl::FollowPosition(ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
            const Framing f = FrameHoleAndBall(in);
            SCOPED_TRACE(testing::Message() << "distance " << distance << " step " << step);
            EXPECT_TRUE(f.holeFramed);
            EXPECT_GE(f.fieldOfView, in.minFieldOfView);
            EXPECT_LE(f.fieldOfView, in.maxFieldOfView);
            ExpectInside(Project(f, in.eye, in.aspect, in.hole), in.frame, "hole");
            ExpectInside(Project(f, in.eye, in.aspect, ball), in.frame, "ball");
            // Screen up stays along world +z: a ball straight "north" is drawn above the hole.
            if (step == 0) {
                EXPECT_GT(Project(f, in.eye, in.aspect, ball).y,
                          Project(f, in.eye, in.aspect, in.hole).y);
            }
        }
    }
}

TEST(CameraFraming, FarBeyondTheFollowDistanceTheBallAloneIsFramed) {
    const glm::vec3 ball{0, 0, 400};
    FramingInput in;
    in.ball = ball;
    in.eye = CameraControl::FollowPosition(ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
    const Framing f = FrameHoleAndBall(in);
    EXPECT_FALSE(f.holeFramed);
    ExpectInside(Project(f, in.eye, in.aspect, ball), in.frame, "ball");
}

// A focus (what a tutorial step points at) is framed with hole and ball when the lens can
// hold them all; otherwise the hole goes first. The frame's lowered top holds too.
TEST(CameraFraming, AFocusIsFramedWithWhatTheLensCanHoldBesideIt) {
    struct Case {
        const char* name;
        glm::vec3 ball;
        std::vector<FramedSphere> focus;
        float top;
        bool holeFramed;
    };
    const Case cases[] = {
        // A tutorial barrier beside a ball coming back to the centre, and its bubble.
        {"beside the ball",
         {0, 0, 8},
         {{{-2.6f, 0, 9.7f}, 1.5f}, {{-9.6f, 2, 9.7f}, 0.3f}, {{-9.6f, 2, 13.2f}, 0.3f}},
         1.0f,
         true},
        {"under a lowered top",
         {0, 0, 8},
         {{{2.6f, 0, 9.7f}, 1.5f}, {{9.6f, 2, 13.2f}, 0.3f}},
         0.29f,
         true},
        {"far beyond the ball", {0, 0, 40}, {{{30, 0, 100}, 1.5f}}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramingInput in;
        in.ball = c.ball;
        in.eye = CameraControl::FollowPosition(c.ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
        in.frame.top = c.top;
        for (const FramedSphere& sphere : c.focus) in.focus[in.focusCount++] = sphere;
        const Framing f = FrameWithFocus(in);
        EXPECT_EQ(f.holeFramed, c.holeFramed);
        EXPECT_LE(f.fieldOfView, in.maxFieldOfView);
        ExpectInside(Project(f, in.eye, in.aspect, c.ball), in.frame, "ball");
        for (const FramedSphere& sphere : c.focus)
            ExpectInside(Project(f, in.eye, in.aspect, sphere.centre), in.frame, "focus");
        if (c.holeFramed) ExpectInside(Project(f, in.eye, in.aspect, in.hole), in.frame, "hole");
    }
}

// The camera rig as the game scene has it, with the HUD's edge marker.
struct FramingScene : ::testing::Test {
    eng::Engine engine;
    eng::Transform* ball = nullptr;
    eng::Camera* lens = nullptr;
    CameraFraming* framing = nullptr;
    HoleEdgeMarker* marker = nullptr;
    eng::GameObject* markerBody = nullptr;

    FramingScene() {
        eng::Engine::ConstructionScope scope(engine);
        eng::Transform* hole = engine.CreateGameObject("BlackHole")->transform();
        ball = engine.CreateGameObject("PlayerBall")->transform();
        eng::GameObject* rig = engine.CreateGameObject("CameraRig");
        eng::GameObject* cam = engine.CreateGameObject("Main Camera", rig->transform());
        eng::GameObject* lensObject = engine.CreateGameObject("Lens", cam->transform());
        lensObject->SetTag("MainCamera");
        lens = lensObject->AddComponent<eng::Camera>();
        auto* control = rig->AddComponent<CameraControl>();
        control->playerBall = ball;
        control->blackHole = hole;
        control->cameraTransform = cam->transform();
        framing = rig->AddComponent<CameraFraming>();
        framing->lens = lens;
        framing->rig = rig->transform();
        framing->playerBall = ball;
        framing->blackHole = hole;
        eng::Canvas* canvas = eng::ui::MakeCanvas(engine, "UIGameView");
        eng::GameObject* holder =
            eng::ui::MakeRect(*canvas->gameObject(), "HoleMarker", eng::ui::Stretch())
                ->gameObject();
        marker = holder->AddComponent<HoleEdgeMarker>();
        markerBody = eng::ui::MakeRect(*holder, "Body", eng::ui::Stretch())->gameObject();
        marker->body = markerBody->GetComponent<eng::RectTransform>();
    }
    ~FramingScene() override { CameraFraming::calmZoom() = false; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 120.0f);
    }
};

TEST_F(FramingScene, TheEdgeMarkerShowsOnlyWhileTheHoleIsOutOfThePicture) {
    ball->SetPosition({0, 0, 30});
    Step();
    EXPECT_TRUE(framing->holeFramed());
    EXPECT_FALSE(markerBody->activeSelf());

    ball->SetPosition({0, 0, 400});  // far north: the hole lies south, under the picture
    Step();
    EXPECT_FALSE(framing->holeFramed());
    ASSERT_TRUE(markerBody->activeSelf());
    const glm::vec2 at = marker->GetComponent<eng::RectTransform>()->anchoredPosition;
    EXPECT_LT(at.y, 400.0f);           // near the bottom edge
    EXPECT_NEAR(at.x, 540.0f, 40.0f);  // straight below the middle

    ball->SetPosition({0, 0, 60});
    Step();
    EXPECT_FALSE(markerBody->activeSelf());
}

// A jump in what the lens wants (the ball moved at once) is followed at the limited speed on
// the fixed clock; with reduced motion at a share of it.
TEST_F(FramingScene, AJumpInTheWantedFieldOfViewIsFollowedAtTheLimitedSpeed) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "usual");
        CameraFraming::calmZoom() = calm;
        const float share = calm ? CameraFraming::kCalmShare : 1.0f;
        ball->SetPosition({70, 0, 0});  // wide: hole and ball side by side, far out
        Step(1200);
        const float wide = lens->fieldOfView;
        ball->SetPosition({0, 0, 12});  // a much narrower picture would do
        Step(60);                       // half a second
        EXPECT_NEAR(lens->fieldOfView, wide - 0.5f * CameraFraming::kLimits.narrowPerSecond * share,
                    0.01f);
    }
}

// Setting and clearing a focus eases the lens from where it was over kFocusEaseSeconds on
// the fixed clock, then holds the new framing; without a focus the framing is the plain one.
TEST_F(FramingScene, AFocusEasesTheLensInAndOut) {
    ball->SetPosition({0, 0, 8});
    Step(1200);  // settled
    const glm::quat plain = lens->transform()->rotation();
    const float plainFov = lens->fieldOfView;
    const FramedSphere focus[] = {{{-9, 0, 9}, 1.5f}};
    framing->SetFocus(focus);
    Step(12);  // a tenth of a second: half way
    const glm::quat halfway = lens->transform()->rotation();
    Step(24);
    const glm::quat focused = lens->transform()->rotation();
    EXPECT_LT(std::abs(glm::dot(halfway, plain)), 0.99999f) << "not moving";
    EXPECT_LT(std::abs(glm::dot(halfway, focused)), 0.99999f) << "not there yet half way";
    Step();
    EXPECT_GT(std::abs(glm::dot(lens->transform()->rotation(), focused)), 0.999999f) << "settled";
    const glm::vec3 onScreen = lens->WorldToScreenPoint(focus[0].centre);
    EXPECT_GT(onScreen.x, 0.0f) << "the focus, left of the ball, is in the picture";
    EXPECT_LT(lens->WorldToScreenPoint(focus[0].centre).x, static_cast<float>(lens->pixelWidth()));

    framing->ClearFocus();
    Step(36);
    EXPECT_GT(std::abs(glm::dot(lens->transform()->rotation(), plain)), 0.999999f);
    EXPECT_NEAR(lens->fieldOfView, plainFov, 1e-3f);
}

// The limits on their own, from lenses built by hand, one step of the fixed clock at a time.
struct LimitCase {
    const char* name;
    float fromExtra, wantedExtra;  // degrees above what hole and ball need
    float afterOneSecond;          // degrees above what they need
};

TEST(CameraFraming, ZoomFollowsTheWantedLensAtTheLimitedSpeed) {
    const FramingLimits limits;
    const LimitCase cases[] = {
        {"widening", 0, 30, limits.widenPerSecond},
        {"narrowing", 30, 0, 30 - limits.narrowPerSecond},
        {"a small step is taken whole", 0, 5, 5},
    };
    FramingInput in;
    in.ball = {0, 0, 10};
    in.eye = CameraControl::FollowPosition(in.ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
    in.minFieldOfView = 10.0f;
    const Framing need = FrameHoleAndBall(in);
    ASSERT_LT(need.fieldOfView + 30.0f, in.maxFieldOfView);
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Framing lens = need, wanted = need;
        lens.fieldOfView += c.fromExtra;
        wanted.fieldOfView += c.wantedExtra;
        float fastest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            const Framing next = LimitFraming(lens, wanted, in, 1.0f / 120.0f, limits);
            fastest = std::max(fastest, std::abs(next.fieldOfView - lens.fieldOfView) * 120.0f);
            lens = next;
        }
        EXPECT_NEAR(lens.fieldOfView, need.fieldOfView + c.afterOneSecond, 1e-3f);
        EXPECT_LE(fastest, limits.widenPerSecond + 1e-2f);
    }
}

TEST(CameraFraming, TheTurnFollowsTheWantedLensAtTheLimitedSpeed) {
    // High over a small ball at the middle: any of these aims holds it.
    FramingInput in;
    in.eye = {0, 100, 0};
    in.hole = {0, 0, 0};
    in.holeRadius = 0.1f;
    in.ball = {0, 0, 0.5f};
    in.ballRadius = 0.1f;
    Framing lens;
    lens.rotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));
    lens.fieldOfView = 90.0f;
    Framing wanted = lens;
    wanted.rotation = glm::quat(glm::radians(glm::vec3(70, 0, 0)));  // 20 degrees away
    const FramingLimits limits;
    const auto angle = [](const glm::quat& a, const glm::quat& b) {
        return glm::degrees(2.0f * std::acos(std::min(std::abs(glm::dot(a, b)), 1.0f)));
    };
    const Framing first = LimitFraming(lens, wanted, in, 1.0f / 120.0f, limits);
    EXPECT_NEAR(angle(first.rotation, lens.rotation), limits.turnPerSecond / 120.0f, 1e-2f);
    for (int frame = 0; frame < 36; ++frame)
        lens = LimitFraming(lens, wanted, in, 1.0f / 120.0f, limits);
    EXPECT_NEAR(angle(lens.rotation, wanted.rotation), 20.0f - 0.3f * limits.turnPerSecond, 0.05f);
}

// When the limited lens would lose the ball or the hole it widens at once, but only as far as
// keeps them inside the safe frame; when even the widest lens cannot, it takes the wanted one.
TEST(CameraFraming, ALensThatWouldLoseTheBallWidensByAsLittleAsKeepsItIn) {
    FramingInput in;
    in.ball = {0, 0, 20};
    in.eye = CameraControl::FollowPosition(in.ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
    const Framing lens = FrameHoleAndBall(in);
    // The ball flies out sideways in one step (a bounce and a turn): the picture must widen.
    in.ball = {20, 0, 20};
    const Framing wanted = FrameHoleAndBall(in);
    ASSERT_TRUE(wanted.holeFramed);
    const FramingLimits limits;
    const float dt = 1.0f / 120.0f;
    const Framing next = LimitFraming(lens, wanted, in, dt, limits);
    EXPECT_GT(next.fieldOfView, lens.fieldOfView + limits.widenPerSecond * dt * 10.0f);
    const glm::vec2 ball = Project(next, in.eye, in.aspect, in.ball);
    const glm::vec2 hole = Project(next, in.eye, in.aspect, in.hole);
    ExpectInside(ball, in.frame, "ball");
    ExpectInside(hole, in.frame, "hole");
    // As little as it takes: one of them (with its radius) touches an edge of the frame.
    Framing narrower = next;
    narrower.fieldOfView -= 0.5f;
    const auto inside = [&](const glm::vec3& p) {
        const glm::vec2 n = Project(narrower, in.eye, in.aspect, p);
        return n.x >= in.frame.left && n.x <= in.frame.right && n.y >= in.frame.bottom &&
               n.y <= in.frame.top;
    };
    const glm::vec3 ballEdge = in.ball + glm::vec3(in.ballRadius, 0, 0);
    EXPECT_FALSE(inside(ballEdge) && inside(in.ball + glm::vec3(0, 0, in.ballRadius)) &&
                 inside(in.ball - glm::vec3(0, 0, in.ballRadius)) &&
                 inside(in.hole - glm::vec3(in.holeRadius, 0, 0)) &&
                 inside(in.hole + glm::vec3(0, 0, in.holeRadius)) &&
                 inside(in.hole - glm::vec3(0, 0, in.holeRadius)))
        << "half a degree narrower would still hold them: it widened more than needed";

    // Far beyond the follow distance no lens holds both: the wanted (ball alone) is taken.
    in.ball = {0, 0, 400};
    const Framing alone = FrameHoleAndBall(in);
    const Framing taken = LimitFraming(lens, alone, in, dt, limits);
    EXPECT_FALSE(taken.holeFramed);
    ExpectInside(Project(taken, in.eye, in.aspect, in.ball), in.frame, "ball alone");
}

// Settled, the lens keeps hole and ball a margin inside the safe frame, and the ball's way
// ahead (where a deadly part would meet it: round the centre, and out as a bounce takes it)
// under the HUD band, wherever the ball is round the field. (Sideways the way outwards can be
// wider than the widest lens; the HUD band lies across the top.)
TEST_F(FramingScene, SettledTheLensKeepsAMarginAndTheBallsWayUnderTheHud) {
    const SafeFrame& frame = CameraFraming::safeFrame();
    const SafeFrame inner = Inset(frame, CameraFraming::kMargin);
    const auto normalised = [&](const glm::vec3& p) {
        const glm::vec3 s = lens->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f);
        return glm::vec2{s.x / lens->pixelWidth() * 2 - 1, s.y / lens->pixelHeight() * 2 - 1};
    };
    // The way the camera frames: the least turn of a ball not being turned, for half a second.
    const float ahead =
        glm::radians(CameraFraming::kLeastTurnPerSecond * CameraFraming::kLookAheadSeconds);
    int wayBelowTheHud = 0;
    for (int step = 0; step < 8; ++step) {
        const float a = static_cast<float>(step) * 3.14159265f / 4.0f;
        for (float d : {12.0f, 30.0f}) {
            SCOPED_TRACE(testing::Message() << "step " << step << " distance " << d);
            const glm::vec3 at{d * std::sin(a), 0, d * std::cos(a)};
            ball->SetPosition(at);
            Step(1200);
            for (const glm::vec3& p : {glm::vec3(0.0f), at}) {
                const glm::vec2 n = normalised(p);
                // Tangents of the centres against the frame less the radii: centres lie
                // well inside the inner frame.
                ExpectInside(n, inner, p == at ? "ball, with the margin" : "hole, with the margin");
            }
            // A deadly part on the way: ahead round the centre, and outwards past the ball.
            const glm::vec3 onTheWay{d * std::sin(a + ahead), 0, d * std::cos(a + ahead)};
            const glm::vec3 outwards = at * ((d + CameraFraming::kWayRadius) / d);
            for (const glm::vec3& p : {onTheWay, outwards}) {
                const glm::vec2 n = normalised(p);
                wayBelowTheHud += n.y <= frame.top + 1e-3f && n.y >= frame.bottom - 1e-3f;
            }
        }
    }
    EXPECT_EQ(wayBelowTheHud, 32);
}

// The fault the way guards against: framing hole and ball alone leaves a deadly part just
// outwards of a ball at the top of the picture under the HUD band.
TEST(CameraFraming, HoleAndBallAloneLeaveTheWayOutwardsUnderTheHud) {
    FramingInput in;
    in.ball = {0, 0, 30};  // straight up the screen from the hole
    in.eye = CameraControl::FollowPosition(in.ball, {0, 0, 0}, 1.0f, 10.0f, 100.0f);
    const glm::vec3 outwards{0, 0, 30 + CameraFraming::kWayRadius};
    EXPECT_GT(Project(FrameHoleAndBall(in), in.eye, in.aspect, outwards).y, in.frame.top);
    in.threats[0] = {outwards, CameraFraming::kWayRadius};
    in.threatCount = 1;
    const Framing f = FrameAll(in);
    EXPECT_TRUE(f.threatsFramed);
    ExpectInside(Project(f, in.eye, in.aspect, outwards), in.frame, "outwards");
}

TEST(CameraFraming, RunsKeepHoleAndBallOnScreenBelowTheHud) {
    // Projected through the scene's own camera, at several moments of autoplayed runs.
    const SafeFrame& frame = CameraFraming::safeFrame();
    int checked = 0;
    for (uint64_t seed : {1u, 2u, 5u, 9u}) {
        sim::SimOptions o;
        o.seed = seed;
        o.autoplay = true;
        sim::Simulator simulator(o);
        simulator.Begin();
        for (double moment : {2.0, 10.0, 26.0, 45.0, 60.0}) {
            while (simulator.now() + 1e-9 < moment) simulator.Step();
            GameControl* control = GameControl::HasInstance() ? GameControl::instance() : nullptr;
            eng::Camera* camera = eng::Camera::main();
            if (!control || !camera || !control->playerBall() || !control->IsInGame()) continue;
            const glm::vec3 ball = control->playerBall()->transform()->position();
            if (std::hypot(ball.x, ball.z) > 100.0f) continue;
            SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << moment << " s");
            ++checked;
            for (const glm::vec3& p : {glm::vec3(0.0f), ball}) {
                const glm::vec3 s = camera->WorldToScreenPoint(p);
                const glm::vec2 n{s.x / camera->pixelWidth() * 2 - 1,
                                  s.y / camera->pixelHeight() * 2 - 1};
                EXPECT_GT(s.z, 0.0f);
                ExpectInside(n, frame, p == ball ? "ball" : "hole");
            }
        }
        simulator.Finish();
    }
    EXPECT_GE(checked, 10);  // most moments find the ball in play
}

}  // namespace
}  // namespace spinhole
