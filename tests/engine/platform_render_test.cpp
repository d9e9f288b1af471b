// The renderer, offscreen: screenshots of small scenes checked pixel by pixel.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/render_target.h"
#include "engine/platform/window_app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/sample_field.h"

namespace eng::platform {
namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    glm::ivec3 At(int x, int y) const {  // x from the left, y from the top
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The pixel under a reference-screen point (1080 x 1920, origin bottom left).
    glm::ivec3 AtScreen(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x / 1080.0f * width), 0, width - 1);
        const int y =
            std::clamp(height - 1 - static_cast<int>(p.y / 1920.0f * height), 0, height - 1);
        return At(x, y);
    }
};

WindowAppOptions Offscreen(bool es) {
    WindowAppOptions options;
    options.window.offscreen = true;
    options.window.preferEs = es;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    return options;
}

Pixels Render(WindowApp& app, glm::ivec2 size, float worldFraction = 1.0f) {
    Pixels p{size.x, size.y, {}};
    EXPECT_TRUE(app.RenderToPixels(p.rgba, size, worldFraction));
    return p;
}

class PlatformRenderFlavours : public testing::TestWithParam<bool> {};

TEST_P(PlatformRenderFlavours, ScreenshotShowsTheField) {
    Engine engine;
    const SampleField field = BuildSampleField(engine);
    WindowApp app(engine, Offscreen(GetParam()));
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.window()->flavour(), GetParam() ? GlFlavour::Es : GlFlavour::DesktopCore);
    app.Step(0.25);

    // One file per flavour and process: the two flavours run side by side under ctest.
    const std::string path = testing::TempDir() + "/platform_render_field_" +
                             (GetParam() ? "es" : "core") + "_" + std::to_string(::getpid()) +
                             ".png";
    ASSERT_TRUE(app.RenderToPng(path, {540, 960}));
    Picture png;
    ASSERT_TRUE(DecodePictureFile(path, png));
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    const Pixels shot{png.width, png.height, png.rgba};

    // Not a blank frame: balls in several glow colours, texts, a trail, particles.
    std::set<int> colours;
    for (size_t i = 0; i < shot.rgba.size(); i += 4)
        colours.insert((shot.rgba[i] >> 4) << 8 | (shot.rgba[i + 1] >> 4) << 4 |
                       (shot.rgba[i + 2] >> 4));
    EXPECT_GT(colours.size(), 100u);

    // The player ball's colour around its projected position.
    const auto* camera = field.camera->GetComponent<Camera>();
    const glm::vec3 player = camera->WorldToScreenPoint(field.player->transform()->position());
    int red = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const glm::ivec3 c = shot.AtScreen(glm::vec2(player) + glm::vec2(dx, dy) * 4.0f);
            red += c.r > 200 && c.g < 140 && c.b < 140;
        }
    EXPECT_GT(red, 60) << "of 81 pixels round the player ball";

    // The black hole at the centre.
    const glm::vec3 hole = camera->WorldToScreenPoint(field.hole->transform()->position());
    EXPECT_NEAR(hole.x, 540.0f, 1.0f);
    EXPECT_NEAR(hole.y, 960.0f, 1.0f);
    const glm::ivec3 centre = shot.AtScreen(hole);
    EXPECT_LT(centre.r + centre.g + centre.b, 30);
}

// A PNG file is read back and written a strip of rows at a time: whatever its height, it must
// hold exactly the pixels of the picture read back whole, in the same order.
TEST(PlatformRender, PngFilesHoldExactlyThePixelsRenderedWhateverTheirHeight) {
    Engine engine;
    BuildSampleField(engine);
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    app.Step(0.25);
    for (const glm::ivec2 size : {glm::ivec2(97, 130), glm::ivec2(64, 64), glm::ivec2(31, 65),
                                  glm::ivec2(40, 1), glm::ivec2(270, 480)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        const Pixels whole = Render(app, size);
        const std::string path =
            testing::TempDir() + "/platform_png_rows_" + std::to_string(::getpid()) + ".png";
        ASSERT_TRUE(app.RenderToPng(path, size));
        Picture png;
        ASSERT_TRUE(DecodePictureFile(path, png));
        ASSERT_EQ(png.width, size.x);
        ASSERT_EQ(png.height, size.y);
        EXPECT_TRUE(png.rgba == whole.rgba);
        std::filesystem::remove(path);
    }
}

// Rows handed over whole keep their alpha unless every pixel is opaque (then it is dropped).
TEST(PlatformRender, PngFromRowsKeepsTranslucentAlpha) {
    const int width = 3, height = 2;
    std::vector<uint8_t> opaque = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                   1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255};
    std::vector<uint8_t> translucent = opaque;
    translucent[7] = 128;
    for (const std::vector<uint8_t>* rgba : {&opaque, &translucent}) {
        const std::string path =
            testing::TempDir() + "/platform_png_alpha_" + std::to_string(::getpid()) + ".png";
        ASSERT_TRUE(WritePng(path, width, height, *rgba));
        Picture png;
        ASSERT_TRUE(DecodePictureFile(path, png));
        EXPECT_EQ(png.rgba, *rgba);
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(WritePng(testing::TempDir() + "/platform_png_short.png", width, height,
                          std::vector<uint8_t>(5)))
        << "fewer bytes than the size says";
}

INSTANTIATE_TEST_SUITE_P(DesktopAndEs, PlatformRenderFlavours, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "GlEs30" : "GlCore33";
                         });

TEST(PlatformRender, FieldDrawCallsDoNotGrowWithTheBallCount) {
    int calls[2] = {};
    const int counts[2] = {10, 400};
    for (int k = 0; k < 2; ++k) {
        Engine engine;
        BuildSampleField(engine, {counts[k], true, false});
        WindowApp app(engine, Offscreen(false));
        ASSERT_TRUE(app.ok());
        app.Step(0.1);
        Render(app, {108, 192});
        calls[k] = app.stats().fieldDrawCalls;
        EXPECT_GE(app.stats().meshInstances, counts[k]);
    }
    EXPECT_EQ(calls[0], calls[1]);
    EXPECT_LE(calls[1], 10);
}

// One ball in the middle of the screen over a background disc.
struct BallScene {
    Engine engine;
    MeshRenderer* ball = nullptr;
    MeshRenderer* background = nullptr;

    BallScene() {
        GameObject* cam = engine.CreateGameObject("Main Camera");
        cam->transform()->SetPosition({0, 20, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});
        cam->AddComponent<Camera>();
        GameObject* bg = engine.CreateGameObject("Background");
        bg->transform()->SetPosition({0, -1, 0});
        background = bg->AddComponent<MeshRenderer>(MeshDesc{MeshKind::Disc, glm::vec3(200)});
        Material unlit("Unlit");
        unlit.SetColor("ColorCustom", {0.2f, 0.2f, 0.2f, 1});
        background->SetSharedMaterial(unlit);
        ball = engine.CreateGameObject("Ball")->AddComponent<MeshRenderer>(
            MeshDesc{MeshKind::Sphere, glm::vec3(6)});
        Material look("Ball");
        look.SetColor({0.2f, 0.2f, 0.6f, 1});
        look.SetColor("_EmissionColor", Color::Black());
        ball->SetSharedMaterial(look);
    }
};

TEST(PlatformRender, MaterialPropertiesChangeTheLook) {
    struct Case {
        const char* name;
        void (*change)(BallScene&);
        glm::vec2 where;  // reference-screen point to compare
        glm::ivec3 (*measure)(glm::ivec3 before, glm::ivec3 after);  // a positive change
    };
    const Case cases[] = {
        {"flash turns the ball white",
         [](BallScene& s) { s.ball->material().SetFloat("flash", 1.0f); },
         {540, 960},
         [](glm::ivec3 b, glm::ivec3 a) { return glm::ivec3(a.r - b.r, a.g - b.g, 255 - a.b); }},
        {"_EmissionColor makes the ball glow green",
         [](BallScene& s) {
             s.ball->material().SetColor("_EmissionColor", {0, 1, 0, 1});
         },
         {540, 960},
         [](glm::ivec3 b, glm::ivec3 a) { return glm::ivec3(a.g - b.g - 60); }},
        {"the glow spills round the ball",
         [](BallScene& s) {
             s.ball->material().SetColor("_EmissionColor", {0, 1, 0, 1});
         },
         {540 + 330, 960},
         [](glm::ivec3 b, glm::ivec3 a) { return glm::ivec3(a.g - b.g - 20); }},
        {"ColorCustom tints the background",
         [](BallScene& s) {
             s.background->material().SetColor("ColorCustom", {1, 0, 0, 1});
         },
         {100, 100},
         [](glm::ivec3 b, glm::ivec3 a) {
             return glm::ivec3(a.r - b.r - 100, b.g - a.g, b.b - a.b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        WindowApp app(scene.engine, Offscreen(false));
        ASSERT_TRUE(app.ok());
        app.Step(1.0 / 120);
        const glm::ivec3 before = Render(app, {270, 480}).AtScreen(c.where);
        c.change(scene);
        const glm::ivec3 after = Render(app, {270, 480}).AtScreen(c.where);
        const glm::ivec3 change = c.measure(before, after);
        EXPECT_TRUE(change.x >= 0 && change.y >= 0 && change.z >= 0)
            << "before " << before.r << "," << before.g << "," << before.b << " after " << after.r
            << "," << after.g << "," << after.b;
    }
}

TEST(PlatformRender, OverlayImagesBlendWithTheirGroupAlpha) {
    Engine engine;
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color::Black();
    Canvas* canvas = ui::MakeCanvas(engine, "UIMain");
    GameObject* panel = ui::MakeRect(*canvas->gameObject(), "Panel", ui::Stretch())->gameObject();
    CanvasGroup* group = ui::AddCanvasGroup(*panel, 1.0f);
    ui::MakeImage(*panel, "Fill", ui::Stretch(), {1, 1, 1, 1});
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());

    struct Case {
        float alpha;
        int expected;
    };
    for (const Case& c : {Case{1.0f, 255}, Case{0.5f, 128}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.alpha);
        group->alpha = c.alpha;
        app.Step(1.0 / 120);
        EXPECT_NEAR(Render(app, {108, 192}).At(54, 96).g, c.expected, 3);
    }
}

// The glyph texture holds the atlas rows in use, and is made anew, taller, when glyphs met
// later land below it: a text drawn before and after that looks the same to the pixel, and
// the new glyphs show.
TEST(PlatformRender, TextsLookTheSameAfterTheGlyphTextureGrows) {
    Engine engine;
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color::Black();
    Canvas* canvas = ui::MakeCanvas(engine, "UIMain");
    ui::MakeText(*canvas->gameObject(), "Early", "Score 0123 得分", 120,
                 ui::Fixed(ui::kTop, {0, -200}, {1000, 300}));
    Text* late = ui::MakeText(*canvas->gameObject(), "Late", "", 40,
                              ui::Fixed(ui::kBottom, {0, 400}, {1080, 800}));
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    const glm::ivec2 size{270, 480};
    app.Step(1.0 / 120);
    const Pixels before = Render(app, size);

    // Enough characters the baked atlas lacks to fill several new shelves of it.
    std::string many;
    for (uint32_t cp = 0x5100; cp < 0x5100 + 240; ++cp) {
        many += static_cast<char>(0xE0 | (cp >> 12));
        many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (cp & 0x3F));
    }
    late->SetText(many);
    const int rowsBefore = app.renderer()->fonts().pixelRows();
    app.Step(1.0 / 120);
    const Pixels after = Render(app, size);
    if (!app.renderer()->fonts().hasFonts()) GTEST_SKIP() << "no fallback fonts installed";
    int textureRows = 64;  // a power of two with an empty row below the rows held
    while (textureRows <= rowsBefore) textureRows *= 2;
    ASSERT_GE(app.renderer()->fonts().pixelRows(), textureRows)
        << "the new glyphs land below the texture made for the rows held before";

    // The early text's band, top of the picture, is unchanged; the late text's band shows ink.
    for (int y = 0; y < size.y / 4; ++y)
        for (int x = 0; x < size.x; ++x)
            ASSERT_EQ(after.At(x, y), before.At(x, y)) << "at " << x << ", " << y;
    int ink = 0;
    for (int y = size.y / 2; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) ink += after.At(x, y).r > 128;
    EXPECT_GT(ink, 500);
}

// The speech bubble picture, 8 by 4, under a camera looking straight down on a black field.
struct BubbleScene {
    Camera* camera;
    SpriteRenderer* sprite;
};
BubbleScene AddBubbleUnderTopCamera(Engine& engine) {
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->transform()->SetPosition({0, 20, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
    GameObject* go = engine.CreateGameObject("Bubble");
    go->transform()->SetEulerAngles({90, 0, 0});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetPicture("Texture/UI/Bubble");
    sprite->size = {8, 4};
    return {camera, sprite};
}

// A texture takes the picture's pixels: a renderer made afterwards (a new window, a lost GL
// context) decodes them again from the file and draws the very same picture.
TEST(PlatformRender, APictureLooksTheSameToARendererMadeAfterItsPixelsWentToATexture) {
    EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    Engine engine(std::move(options));
    SpriteRenderer* sprite = AddBubbleUnderTopCamera(engine).sprite;
    ASSERT_NE(sprite->picture(), nullptr);
    Pixels shots[2];
    for (Pixels& shot : shots) {
        WindowApp app(engine, Offscreen(false));
        ASSERT_TRUE(app.ok());
        app.Step(1.0 / 120);
        shot = Render(app, {108, 192});
        EXPECT_TRUE(sprite->picture()->picture().rgba.empty()) << "the texture holds them";
    }
    EXPECT_GT(std::count_if(shots[0].rgba.begin(), shots[0].rgba.end(),
                            [](uint8_t v) { return v > 128; }),
              300)
        << "the sprite shows";
    EXPECT_TRUE(shots[0].rgba == shots[1].rgba);
}

// A mirrored sprite shows its picture the other way round: the speech bubble's tail, in the
// picture's lower left corner, moves to the lower right.
TEST(PlatformRender, FlippedSpritesMirrorTheirPicture) {
    EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    Engine engine(std::move(options));
    const BubbleScene scene = AddBubbleUnderTopCamera(engine);
    Camera* camera = scene.camera;  // named apart: lambdas below capture them
    SpriteRenderer* sprite = scene.sprite;
    ASSERT_NE(sprite->picture(), nullptr);
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    app.Step(1.0 / 120);

    // Brightness at a point of the sprite given in its own half sizes (-1 to 1).
    const auto at = [&](const Pixels& p, float x, float y) {
        const glm::vec3 world =
            sprite->transform()->localToWorldMatrix() *
            glm::vec4(x * sprite->size.x * 0.5f, y * sprite->size.y * 0.5f, 0, 1);
        const glm::ivec3 c = p.AtScreen(glm::vec2(camera->WorldToScreenPoint(world)));
        return c.r + c.g + c.b;
    };
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        sprite->flipX = flip;
        const Pixels p = Render(app, {540, 960});
        EXPECT_GT(at(p, 0, 0.2f), 600) << "the body in the middle";
        EXPECT_GT(at(p, flip ? 0.86f : -0.86f, -0.86f), 600) << "the tail";
        EXPECT_LT(at(p, flip ? -0.86f : 0.86f, -0.86f), 60) << "no tail on the other side";
    }
}

// A rounded image leaves its corners clear and fills its middle; pressed, its button's
// image sinks: the band just under it fills and the band along its top edge clears.
TEST(PlatformRender, RoundedImagesClearTheirCornersAndSinkWhenPressed) {
    Engine engine;
    engine.CreateGameObject("Main Camera")->AddComponent<Camera>()->backgroundColor =
        Color::Black();
    Canvas* canvas = ui::MakeCanvas(engine, "UIMain");
    Button* button = ui::MakeButton(*canvas->gameObject(), "Btn",
                                    ui::Fixed(ui::kCenter, {0, 0}, {600, 400}), Color::White());
    auto* face = button->gameObject()->GetComponent<Image>();
    face->cornerRadius = 120.0f;
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    app.Step(1.0 / 120);
    // The button spans x 240..840 and y 760..1160 of the reference screen.
    const auto lit = [](const Pixels& p, glm::vec2 at) { return p.AtScreen(at).g > 128; };
    Pixels up = Render(app, {540, 960});
    EXPECT_TRUE(lit(up, {540, 960})) << "middle";
    EXPECT_FALSE(lit(up, {250, 770})) << "lower left corner";
    EXPECT_FALSE(lit(up, {830, 1150})) << "upper right corner";
    EXPECT_TRUE(lit(up, {250, 960})) << "left edge, half way up";
    EXPECT_FALSE(lit(up, {540, 755})) << "just under it";

    face->SetStateTint(button->colors.pressed);  // what a held button does
    Pixels down = Render(app, {540, 960});
    EXPECT_TRUE(lit(down, {540, 755})) << "sunk: just under it";
    EXPECT_FALSE(lit(down, {540, 1157})) << "sunk: its old top edge";
}

// A sprite shows only its cell of a picture strip, upright when it faces the camera.
TEST(PlatformRender, SpritesShowOnlyTheirCellOfAPictureStrip) {
    EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    Engine engine(std::move(options));
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->transform()->SetPosition({0, 20, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    Camera* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
    camera->projection = CameraProjection::Orthographic;
    camera->orthographicSize = 4.0f;
    GameObject* icon = engine.CreateGameObject("Icon");
    auto* sprite = icon->AddComponent<SpriteRenderer>();
    sprite->SetPicture("Texture/Prop/PropIcons");
    ASSERT_NE(sprite->picture(), nullptr);
    sprite->faceCamera = true;  // upright on the screen with no turn of its own
    sprite->size = glm::vec2(4.0f);
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    app.Step(1.0 / 120);
    const auto brightness = [&](const Pixels& p, glm::vec3 world) {
        const glm::ivec3 c = p.AtScreen(glm::vec2(camera->WorldToScreenPoint(world)));
        return c.r + c.g + c.b;
    };
    // Cell 1 (the burst: a star whose middle is filled); cell 0 (the whirlpool's spiral
    // leaves the very middle empty).
    sprite->uvRect = {1.0f / 8, 0, 1.0f / 8, 1};
    EXPECT_GT(brightness(Render(app, {270, 480}), {0, 0, 0}), 600);
    sprite->uvRect = {0, 0, 1.0f / 8, 1};
    EXPECT_LT(brightness(Render(app, {270, 480}), {0, 0, 0}), 100);
}

// Below full resolution the world is drawn offscreen and stretched into place: it looks the
// same but softer, in no more draw calls, while the screen's texts stay pixel for pixel sharp.
TEST(PlatformRender, AReducedWorldKeepsTheFieldAndTheTextsSharp) {
    Engine engine;
    const SampleField field = BuildSampleField(engine);
    field.camera->GetComponent<Camera>()->backgroundColor = {0.1f, 0.2f, 0.5f, 1.0f};
    Canvas* canvas = ui::MakeCanvas(engine, "UIMain");
    // A panel the world never shows through, and a text on it.
    // Centred 200 reference pixels down the screen: its top 400 of 1920.
    ui::MakeImage(*canvas->gameObject(), "Panel", ui::Fixed(ui::kTop, {0, -200}, {1080, 400}),
                  Color{0, 0, 0, 1});
    ui::MakeText(*canvas->gameObject(), "Score", "Score 0123 得分", 100,
                 ui::Fixed(ui::kTop, {0, -200}, {1000, 300}));
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    app.Step(0.25);
    const glm::ivec2 size{540, 960};
    const Pixels full = Render(app, size);
    const int fullCalls = app.stats().drawCalls;
    const Pixels reduced = Render(app, size, 0.5f);
    EXPECT_LE(app.stats().drawCalls, fullCalls);

    int textDiffers = 0, worldDiffers = 0, worldFarOff = 0, worldPixels = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::ivec3 a = full.At(x, y), b = reduced.At(x, y);
            const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (y < 200) {  // the panel, but for its soft lower edge
                if (y < 190) textDiffers += d != 0;
            } else {
                ++worldPixels;
                worldDiffers += d != 0;
                worldFarOff += d > 120;
            }
        }
    EXPECT_EQ(textDiffers, 0) << "the overlay is drawn at full resolution";
    EXPECT_GT(worldDiffers, 0) << "the world was drawn at half resolution";
    EXPECT_LT(worldFarOff, worldPixels / 50) << "but it shows the same field";
}

TEST(PlatformRender, NothingToDrawIsABlackFrame) {
    Engine engine;
    WindowApp app(engine, Offscreen(false));
    ASSERT_TRUE(app.ok());
    const Pixels p = Render(app, {64, 64});
    EXPECT_EQ(p.At(32, 32), glm::ivec3(0));
    EXPECT_EQ(app.stats().drawCalls, 0);
}

}  // namespace
}  // namespace eng::platform
