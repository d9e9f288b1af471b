// Real screenshots of the game: the simulator runs a seeded moment of the app and the window
// backend draws it offscreen; the pixels are checked against where the camera and the screen
// layout say things are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/gtc/constants.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/platform/render_target.h"
#include "engine/platform/window_app.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/foundation/texts.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_dialog_item.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/guide_status.h"
#include "game/tutorial/ui_guide.h"
#include "sdk/ad_common/video_overlay.h"
#include "tests/apps/passed_tutorial.h"

namespace spinhole {
namespace {

constexpr glm::ivec2 kReference{1080, 1920};  // the screen the camera and the layout use
constexpr glm::ivec2 kShotSize{540, 960};     // half size: the same picture, four times faster
constexpr float kShotScale = static_cast<float>(kShotSize.x) / kReference.x;

// One rendered frame, RGBA rows from the top.
struct Shot {
    std::vector<uint8_t> rgba;
    glm::ivec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kShotSize.x + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The shot's pixel (column, row from the top) under a reference-screen point (origin
    // bottom left), or false when it lies off the shot.
    static bool ToPixel(glm::vec2 screen, glm::ivec2& pixel) {
        pixel = {static_cast<int>(screen.x * kShotScale),
                 kShotSize.y - 1 - static_cast<int>(screen.y * kShotScale)};
        return pixel.x >= 0 && pixel.y >= 0 && pixel.x < kShotSize.x && pixel.y < kShotSize.y;
    }
};

int Brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

// The shot's pixels inside a reference-screen rectangle widened by `margin` on every side.
template <class Visit>
void ForPixelsIn(const eng::Rect& rect, float margin, Visit visit) {
    glm::ivec2 lo, hi;
    Shot::ToPixel({rect.x - margin, rect.y + rect.height + margin}, lo);
    Shot::ToPixel({rect.x + rect.width + margin, rect.y - margin}, hi);
    for (int y = std::max(lo.y, 0); y <= std::min(hi.y, kShotSize.y - 1); ++y)
        for (int x = std::max(lo.x, 0); x <= std::min(hi.x, kShotSize.x - 1); ++x) visit(x, y);
}

// Fraction of the pixels within `radius` (reference pixels) of a screen point that pass
// `test`.
template <class Test>
float FractionAround(const Shot& shot, glm::vec2 centre, float radius, Test test) {
    int passed = 0, total = 0;
    const eng::Rect square{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    ForPixelsIn(square, 0, [&](int x, int y) {
        const glm::vec2 at{(static_cast<float>(x) + 0.5f) / kShotScale,
                           (static_cast<float>(kShotSize.y - 1 - y) + 0.5f) / kShotScale};
        if (glm::distance(at, centre) > radius) return;
        ++total;
        passed += test(shot.At(x, y));
    });
    return total == 0 ? 0.0f : static_cast<float>(passed) / static_cast<float>(total);
}

class Screenshot : public testing::Test {
protected:
    // Offscreen whatever the machine has: no display is needed, and none is used if there is.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    void TearDown() override {
        Stop();
        for (int i = 1; i <= plays_; ++i)
            std::filesystem::remove_all(testing::TempDir() + "/screenshot_data_" +
                                        std::to_string(::getpid()) + "_" + std::to_string(i));
    }

    // One window at a time, and the renderer goes before the engine it draws.
    void Stop() {
        window_.reset();
        sim_.reset();
    }

    // Runs the app from `scene` for `seconds` of game time with a fixed seed; the tutorial
    // runs only when asked for (a fresh data folder), otherwise it has been passed.
    void Play(const char* scene, double seconds, bool autoplay, bool withTutorial = false,
              uint64_t seed = 4) {
        Stop();
        sim::SimOptions options;
        options.scene = scene;
        options.seed = seed;
        options.autoplay = autoplay;
        // A folder of this process's own: ctest runs the tests side by side.
        options.dataDir = testing::TempDir() + "/screenshot_data_" + std::to_string(::getpid()) +
                          "_" + std::to_string(++plays_);
        std::filesystem::remove_all(options.dataDir);
        if (!withTutorial) sim::WritePassedTutorial(options.dataDir);
        sim_ = std::make_unique<sim::Simulator>(options);
        sim_->Begin();
        eng::platform::WindowAppOptions windowOptions;
        windowOptions.window.offscreen = true;
        windowOptions.assetsDir = SPINHOLE_ASSETS_DIR;
        window_ = std::make_unique<eng::platform::WindowApp>(sim_->engine(), windowOptions);
        ASSERT_TRUE(window_->ok());
        while (sim_->now() + 1e-9 < seconds) sim_->Step();
    }

    Shot Render() {
        Shot shot;
        EXPECT_TRUE(window_->RenderToPixels(shot.rgba, kShotSize));
        EXPECT_EQ(shot.rgba.size(), static_cast<size_t>(kShotSize.x) * kShotSize.y * 4);
        return shot;
    }

    // Keeps a copy of the shot for a person to look at, next to the test's other files.
    static void Save(const Shot& shot, const std::string& name) {
        eng::platform::WritePng(testing::TempDir() + "/screenshot_" + name + ".png", kShotSize.x,
                                kShotSize.y, shot.rgba);
    }

    // Every text on screen shows in its rectangle and nowhere else (a shot with the texts and
    // one without tell them apart); the shot with them is kept as `name`. With `onlyCanvas`, only
    // the texts of that canvas count (it covers the others).
    void ExpectTextsInsideTheirRectangles(const std::string& name,
                                          const std::string& onlyCanvas = {}) {
        struct Label {
            std::string text;
            eng::Rect rect;
        };
        std::vector<Label> labels;
        for (const eng::UIDrawItem& item : engine().ui().DrawList())
            if (item.text != nullptr && !item.text->text.empty() &&
                (onlyCanvas.empty() || item.canvas->gameObject()->name() == onlyCanvas))
                labels.push_back({item.text->text, item.screenRect});
        ASSERT_FALSE(labels.empty());

        const Shot withTexts = Render();
        Save(withTexts, name);
        std::vector<std::pair<eng::Text*, float>> hidden;
        for (eng::Canvas* canvas : engine().ui().canvases()) {
            std::vector<eng::Text*> texts;
            canvas->gameObject()->GetComponentsInChildren(texts);
            for (eng::Text* text : texts) {
                hidden.emplace_back(text, text->alpha());
                text->SetAlpha(0);
            }
        }
        const Shot withoutTexts = Render();
        for (auto& [text, alpha] : hidden) text->SetAlpha(alpha);

        std::vector<bool> changed(static_cast<size_t>(kShotSize.x) * kShotSize.y);
        for (size_t i = 0; i < changed.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                changed[i] = changed[i] ||
                             std::abs(withTexts.rgba[i * 4 + k] - withoutTexts.rgba[i * 4 + k]) > 8;
        const auto changedAt = [&](int x, int y) {
            return changed[static_cast<size_t>(y) * kShotSize.x + x];
        };

        // Antialiasing may reach a pixel or two past the rectangle.
        constexpr float kMargin = 4.0f;
        std::vector<bool> insideSome(changed.size());
        for (const Label& label : labels) {
            int marked = 0;
            ForPixelsIn(label.rect, kMargin, [&](int x, int y) {
                insideSome[static_cast<size_t>(y) * kShotSize.x + x] = true;
                marked += changedAt(x, y);
            });
            EXPECT_GT(marked, 20) << "\"" << label.text << "\" shows nothing in its rectangle";
        }
        int outside = 0;
        for (size_t i = 0; i < changed.size(); ++i) outside += changed[i] && !insideSome[i];
        EXPECT_EQ(outside, 0) << "pixels of texts drawn outside their rectangles";
    }

    eng::Engine& engine() { return sim_->engine(); }

    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<eng::platform::WindowApp> window_;
    int plays_ = 0;
};

TEST_F(Screenshot, FieldShowsThePlayerBallAndTheBlackHole) {
    Play("Start", 6.0, true);  // the bot presses play and spins the ball
    GameControl* control = GameControl::instance();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsInGame());
    const Shot shot = Render();
    Save(shot, "field");

    // Not a blank frame: the field, its balls, glows and the texts give many colours.
    std::set<int> colours;
    for (size_t i = 0; i < shot.rgba.size(); i += 4)
        colours.insert((shot.rgba[i] >> 4) << 8 | (shot.rgba[i + 1] >> 4) << 4 |
                       (shot.rgba[i + 2] >> 4));
    EXPECT_GT(colours.size(), 100u);

    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto project = [&](glm::vec3 world) {
        return glm::vec2(camera->WorldToScreenPoint(world));
    };

    // The player ball (a white skin with a pale glow) where the camera puts it.
    const glm::vec3 ball = control->playerBall()->transform()->position();
    const glm::vec2 ballOnScreen = project(ball);
    const float ballRadius = glm::distance(ballOnScreen, project(ball + glm::vec3(0.7f, 0, 0)));
    ASSERT_GT(ballRadius, 8.0f) << "the ball is too small on screen to check";
    EXPECT_GT(FractionAround(shot, ballOnScreen, ballRadius * 0.7f,
                             [](glm::ivec3 c) {
                                 return std::min({c.r, c.g, c.b}) > 170;
                             }),
              0.8f)
        << "player ball at " << ballOnScreen.x << ", " << ballOnScreen.y;

    // The black hole's core (radius 2) is dark where the camera puts the centre of the
    // field, but for its small highlight and the round label floating above it.
    eng::GameObject* hole = engine().Find("BlackHole");
    ASSERT_NE(hole, nullptr);
    const glm::vec3 centre = hole->transform()->position();
    const glm::vec2 holeOnScreen = project(centre);
    const float coreRadius = glm::distance(holeOnScreen, project(centre + glm::vec3(1.6f, 0, 0)));
    EXPECT_GT(FractionAround(shot, holeOnScreen, coreRadius,
                             [](glm::ivec3 c) { return Brightness(c) < 250; }),
              0.7f)
        << "black hole at " << holeOnScreen.x << ", " << holeOnScreen.y;
}

// Every drawn text leaves its mark inside its own rectangle and nowhere else: hiding the
// texts changes only pixels inside the rectangles, and some inside each one.
TEST_F(Screenshot, ScreensDrawTheirTexts) {
    struct Case {
        const char* name;
        const char* scene;
        double seconds;
        bool autoplay;
        const char* screen;  // must be open at that moment
    };
    const Case cases[] = {
        {"menu", "Start", 1.0, false, "UIMain"},
        {"game_view", "Start", 6.0, true, "UIGameView"},
        // Nobody touches: the ball falls in soon, far below the 300 points of a continue.
        {"game_over", "Game", 5.0, false, "UIGameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.scene, c.seconds, c.autoplay);
        ASSERT_NE(UIManager::instance(), nullptr);
        ASSERT_NE(UIManager::instance()->GetOpenUI(c.screen), nullptr);
        if (GameControl* control = GameControl::instance()) {
            EXPECT_LT(control->gameData().score, 300);
        }

        ExpectTextsInsideTheirRectangles(c.name);
    }
}

// The video stand-in over the menu, in each language: it says it is a sample, counts down
// with a bar, and its close button says whether closing earns the reward.
TEST_F(Screenshot, VideoStandInSaysWhatItIsInEachLanguage) {
    Play("Start", 1.0, false);
    struct Case {
        const char* lang;
        const char* title;
        const char* closeEarly;
        const char* closeRewarded;
    };
    for (const Case& c :
         {Case{"zh", "示例视频", "关闭（无奖励）", "关闭并领取奖励"},
          Case{"en", "Sample video", "Close (no reward)", "Close & claim reward"}}) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(Texts::SetLanguage(c.lang, false));
        sdk::VideoOverlay overlay;
        const auto shows = [&](const std::string& text) {
            for (const eng::UIDrawItem& item : engine().ui().DrawList())
                if (item.text != nullptr && item.text->text == text) return true;
            return false;
        };
        overlay.ShowProgress(0.4f, 3);
        EXPECT_TRUE(shows(c.title));
        EXPECT_TRUE(shows(c.closeEarly));
        ExpectTextsInsideTheirRectangles(std::string("video_") + c.lang, "AdVideoOverlay");
        overlay.ShowProgress(1.0f, 0);
        EXPECT_TRUE(shows(c.closeRewarded));
        ExpectTextsInsideTheirRectangles(std::string("video_ended_") + c.lang, "AdVideoOverlay");
    }
}

// The disc behind the menu (the hole's ring, seen from straight above) is even all the way
// round: no line where the hole's halo and the ring fight for depth.
TEST_F(Screenshot, StartSceneDiscHasNoSeam) {
    Play("Start", 1.0, false);
    for (eng::Canvas* canvas : engine().ui().canvases()) canvas->gameObject()->SetActive(false);
    const Shot shot = Render();
    Save(shot, "disc");
    const eng::Camera* camera = eng::Camera::main();
    eng::GameObject* ring = engine().Find("Horizon");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(ring, nullptr);
    const glm::vec3 centre = ring->transform()->position();
    constexpr float kMidRing = 8.5f * 0.5f * 0.75f;  // halfway between its inner and outer edge
    constexpr int kSamples = 720;
    int worst = 0, previous = -1;
    float worstAngle = 0.0f;
    for (int i = 0; i <= kSamples; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / kSamples;
        const glm::vec3 at = centre + glm::vec3(std::cos(angle), 0, std::sin(angle)) * kMidRing;
        glm::ivec2 pixel;
        ASSERT_TRUE(Shot::ToPixel(glm::vec2(camera->WorldToScreenPoint(at)), pixel));
        const int brightness = Brightness(shot.At(pixel.x, pixel.y));
        if (previous >= 0 && std::abs(brightness - previous) > worst) {
            worst = std::abs(brightness - previous);
            worstAngle = glm::degrees(angle);
        }
        previous = brightness;
    }
    EXPECT_LT(worst, 24) << "a step of " << worst << " in brightness at " << worstAngle
                         << " degrees";
}

// A first run's tutorial: the tip line over the field and the speech bubble with its text
// beside the thing it points at, both visible on the screen.
TEST_F(Screenshot, TutorialShowsItsTipAndBubble) {
    Play("Game", 0.0, true, /*withTutorial=*/true);
    UIGuide* overlay = nullptr;
    GuideDialogItem* bubble = nullptr;
    for (int frame = 0; frame < 120 * 30 && !bubble; ++frame) {
        sim_->Step();
        overlay = dynamic_cast<UIGuide*>(UIManager::instance()->GetOpenUI("UIGuide"));
        bubble = overlay ? engine().FindObjectOfType<GuideDialogItem>() : nullptr;
    }
    ASSERT_NE(bubble, nullptr) << "a step with a bubble within the first run";
    for (int frame = 0; frame < 36; ++frame) sim_->Step();  // popped in, tip faded in
    ASSERT_EQ(UIManager::instance()->GetOpenUI("UIGuide"), overlay) << "the bot has not tapped yet";
    ASSERT_FALSE(overlay->tipText->text.empty());
    ASSERT_FALSE(bubble->dialogText->text.empty());
    const Shot shot = Render();
    Save(shot, "tutorial");

    // Pixels that change when `hide` makes something invisible, inside a screen rectangle.
    const auto changedBy = [&](const eng::Rect& rect, const std::function<void(bool)>& hide) {
        hide(true);
        const Shot without = Render();
        hide(false);
        int changed = 0;
        ForPixelsIn(rect, 0, [&](int x, int y) {
            const glm::ivec3 a = shot.At(x, y), b = without.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
        });
        return changed;
    };
    eng::Text* tip = overlay->tipText.get();
    const float tipAlpha = tip->alpha();
    const eng::Rect tipRect = [&] {
        for (const eng::UIDrawItem& item : engine().ui().DrawList())
            if (item.text == tip) return item.screenRect;
        return eng::Rect{};
    }();
    EXPECT_GT(changedBy(tipRect, [&](bool h) { tip->SetAlpha(h ? 0.0f : tipAlpha); }), 200)
        << "the tip line is drawn";

    // The bubble's text, on its picture, around where the camera puts the text.
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 textAt(camera->WorldToScreenPoint(bubble->dialogText->transform()->position()));
    const eng::Rect textRect{textAt.x - 160, textAt.y - 60, 320, 120};
    eng::WorldText* text = bubble->dialogText.get();
    EXPECT_GT(changedBy(textRect, [&](bool h) { text->SetAlpha(h ? 0.0f : 1.0f); }), 100)
        << "the bubble's text at " << textAt.x << ", " << textAt.y;
    eng::SpriteRenderer* picture = bubble->img.get();
    const float pictureAlpha = picture->alpha();
    EXPECT_GT(changedBy(textRect, [&](bool h) { picture->SetAlpha(h ? 0.0f : pictureAlpha); }),
              1000)
        << "the bubble's picture behind its text";
}

// Steps 3 and 4 point at a barrier and a power-up ball made for them next to the player
// ball. On every seed, from the moment the bubble has popped in until the tap, the camera
// keeps that thing and the whole bubble inside the picture, and the bubble's text is drawn
// over its picture (from a tilted camera it once sorted behind it and the bubble was empty).
TEST_F(Screenshot, TutorialBubblesShowTheirTextsWithTheirTargetsInThePicture) {
    const eng::Rect picture{0, 0, static_cast<float>(kReference.x),
                            static_cast<float>(kReference.y)};
    const auto inside = [&](glm::vec2 p) {
        return p.x >= picture.x && p.y >= picture.y && p.x <= picture.x + picture.width &&
               p.y <= picture.y + picture.height;
    };
    // Long enough to pop in and for the camera to settle on the bubble.
    const double settle = GuideDialogItem::kPopSeconds + 0.05;
    constexpr double kDropAfterSeconds = 5.0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Play("Game", 0.0, true, /*withTutorial=*/true, seed);
        // Both languages' bubble texts, for this run only.
        Texts::SetLanguage(seed % 2 == 0 ? "en" : "zh", false);
        for (const GuideId step : {GuideId::ScoreBallBlack, GuideId::GetProp}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " +
                         std::to_string(static_cast<int>(step)));
            // A step opens as the ball comes back to the centre; the bot keeps it up for as
            // long as it can, so after a while the ball is dropped in, as a player would let it.
            const double askedAt = sim_->now();
            while (ReadGuideStatus(engine()).step != step && sim_->now() < 90) {
                PlayerBall* ball = GameControl::instance()->playerBall();
                if (sim_->now() - askedAt > kDropAfterSeconds && ball &&
                    ball->height > PlayerBall::kGuideHeight + 1.0f &&
                    !GameControl::instance()->inPause()) {
                    ball->height = PlayerBall::kGuideHeight + 1.0f;
                    ball->velocity = std::min(ball->velocity, -30.0f);
                }
                sim_->Step();
            }
            ASSERT_EQ(ReadGuideStatus(engine()).step, step) << "never shown";
            const double shownAt = sim_->now();
            int checked = 0;
            bool rendered = false;
            for (GuideStatus status = ReadGuideStatus(engine()); status.step == step;
                 sim_->Step(), status = ReadGuideStatus(engine())) {
                if (sim_->now() - shownAt < settle) continue;
                ++checked;
                ASSERT_TRUE(status.hasBubble);
                ASSERT_FALSE(status.bubbleText.empty());
                ASSERT_TRUE(status.targetInFront);
                ASSERT_TRUE(inside(status.target))
                    << "target at " << status.target.x << ", " << status.target.y;
                const eng::Rect& r = status.bubbleRect;
                ASSERT_TRUE(inside(r.min()) && inside(r.max()))
                    << "bubble from " << r.x << ", " << r.y << " to " << r.max().x << ", "
                    << r.max().y;
                if (rendered) continue;
                rendered = true;
                // The text's pixels: what changes inside the bubble when it is hidden.
                const GuideDialogItem* bubble = engine().FindObjectOfType<GuideDialogItem>();
                ASSERT_NE(bubble, nullptr);
                eng::WorldText* text = bubble->dialogText.get();
                const Shot with = Render();
                text->SetAlpha(0.0f);
                const Shot without = Render();
                text->SetAlpha(1.0f);
                int changed = 0;
                ForPixelsIn(r, 0, [&](int x, int y) {
                    const glm::ivec3 a = with.At(x, y), b = without.At(x, y);
                    changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
                });
                EXPECT_GT(changed, 60) << "\"" << status.bubbleText << "\" is not drawn";
                if (::testing::Test::HasFailure())
                    Save(with, "bubble_" + std::to_string(seed) + "_" +
                                   std::to_string(static_cast<int>(step)));
            }
            EXPECT_GT(checked, 60) << "shown for less than half a second";
        }
    }
    Texts::SetLanguage("zh", false);
}

}  // namespace
}  // namespace spinhole
