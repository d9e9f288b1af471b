#include "game/content/start_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/ads/ads_setup.h"
#include "game/audio/audio_manager.h"
#include "game/content/looks.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_templates.h"
#include "game/foundation/game_events.h"
#include "game/progress/ball_skin.h"
#include "game/progress/ball_skin_content.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/screens/start_scene.h"
#include "game/screens/ui_manager.h"
#include "game/telemetry/telemetry_settings.h"

namespace spinhole {
namespace {

using eng::Color;
using eng::GameObject;
namespace ui = eng::ui;

// The camera hangs over the origin looking straight down; the preview row sits up the
// screen, where the title is, between the skin's name and its unlock panels.
constexpr float kCameraHeight = 15.0f;
constexpr float kPreviewZ = 4.15f;
constexpr int kPreviewBalls = 2;     // the previous skin and the touched one
constexpr float kOffscreenX = 8.0f;  // balls after the first wait right of the view

void BuildCamera(eng::Engine& e) {
    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, kCameraHeight, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->fieldOfView = 60.0f;
    camera->backgroundColor = {0.05f, 0.05f, 0.14f, 1};
}

// A black hole with its glowing ring behind the title and the preview balls.
void BuildDecor(eng::Engine& e) {
    GameObject* hole = BuildBlackHoleLook(e, 3.0f, 8.5f, 0.5f, 64);
    hole->transform()->SetPosition({0, -4, kPreviewZ});
    // Dimmer than in play, so that the title over it reads.
    if (GameObject* ring = e.Find("Horizon")) {
        // The camera looks straight down, so the hole's halo faces it in the ring's own plane:
        // the two would fight for depth along a hard line. Just below, the halo lies over it.
        ring->transform()->SetLocalPosition({0, -0.5f, 0});
        if (auto* mesh = ring->GetComponent<eng::MeshRenderer>()) {
            mesh->material().SetColor("_Color", {0.25f, 0.12f, 0.55f, 1});
            mesh->material().SetColor("_EmissionColor", {0.3f, 0.12f, 0.55f, 1});
        }
    }
    // The same starry sky as the field's, far below.
    GameObject* sky = e.CreateGameObject("Background");
    sky->transform()->SetPosition({0, -30, 0});
    auto* disc =
        sky->AddComponent<eng::MeshRenderer>(eng::MeshDesc{eng::MeshKind::Disc, glm::vec3(200.0f)});
    eng::Material look("BackgroundUnlit");
    look.SetTexture("Texture/Field/Backdrop");
    look.SetFloat("_Sky", 1.0f);
    look.SetColor("ColorCustom", {0.10f, 0.08f, 0.26f, 1});
    disc->SetSharedMaterial(look);
}

void BuildSkinPreview(eng::Engine& e) {
    GameObject* preview = e.CreateGameObject("SkinPreview");
    preview->transform()->SetPosition({0, 0, kPreviewZ});
    for (int i = 0; i < kPreviewBalls; ++i) {
        GameObject* ball = e.CreateGameObject("PreviewBall", preview->transform());
        const float x =
            i == 0 ? 0.0f : kOffscreenX + static_cast<float>(i) * BallSkinContent::kBallSpacing;
        ball->transform()->SetLocalPosition({x, 0, 0});
        auto* mesh = ball->AddComponent<eng::MeshRenderer>(
            eng::MeshDesc{eng::MeshKind::Sphere, glm::vec3(2.2f)});
        mesh->SetSharedMaterial(LitLook({1, 1, 1, 1}, {0.5f, 0.5f, 0.6f, 1}));
        ball->AddComponent<BallSkin>()->meshRenderer = mesh;
    }
    preview->AddComponent<BallSkinContent>();
}

// The title, the first child of the screen canvas so that every screen draws above it.
GameObject* BuildTitle(UIManager& screens) {
    GameObject* title = ui::MakeRect(*screens.gameObject(), "Title", ui::Stretch())->gameObject();
    eng::Text* name =
        ui_kit::MakeLabel(*title, "GameName", "SPINHOLE", 150,
                          ui::Fixed(ui::kTop, {0, -420}, {1000, 200}), ui_kit::kAccent);
    name->outline = eng::TextOutline{{0.12f, 0.02f, 0.2f, 1.0f}, {7.0f, -7.0f}};
    ui_kit::MakeKeyLabel(*title, "Tagline", "main.tagline", 60,
                         ui::Fixed(ui::kTop, {0, -580}, {1000, 100}));
    return title;
}

}  // namespace

void BuildStartScene(eng::Engine& e) {
    GameObject* managers = e.CreateGameObject("StartManagers");
    managers->AddComponent<GameEvents>();
    managers->AddComponent<PlayerManager>();
    managers->AddComponent<ShopManager>();

    // Created with the first scene and kept across loads; later copies remove themselves.
    e.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    CreateAdsManagerObject(e);
    AddTelemetryManagers(LoadTelemetrySettings());

    BuildCamera(e);
    BuildDecor(e);
    BuildSkinPreview(e);

    UIManager* screens = CreateScreenCanvas(e);
    auto* start = e.CreateGameObject("StartScene")->AddComponent<StartScene>();
    start->titleGo = BuildTitle(*screens);
}

}  // namespace spinhole
