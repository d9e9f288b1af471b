#include "game/content/game_scene.h"

#include "game/content/ui_templates.h"

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "game/ads/ads_setup.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics.h"
#include "game/content/looks.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_layers.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/background.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/black_hole.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_framing.h"
#include "game/gameplay/death_moment.h"
#include "game/gameplay/effect_manager.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/new_best_watch.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/player_ball_anim_control.h"
#include "game/gameplay/player_input.h"
#include "game/gameplay/rope.h"
#include "game/gameplay/round_line.h"
#include "game/progress/ball_skin.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/replay/replay_recorder.h"
#include "game/telemetry/telemetry_settings.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {
namespace {

using eng::Color;
using eng::GameObject;

// The background disc far below the field; its "ColorCustom" fades at every level.
void BuildBackground(eng::Engine& e) {
    GameObject* go = e.CreateGameObject("Background");
    go->transform()->SetPosition({0, -6, 0});
    auto* mesh =
        go->AddComponent<eng::MeshRenderer>(eng::MeshDesc{eng::MeshKind::Disc, glm::vec3(600.0f)});
    // Unlit and dim, so the field reads against it: nebula clouds that take the fading colour,
    // and stars of their own.
    eng::Material m("BackgroundUnlit");
    m.SetTexture("Texture/Field/Backdrop");
    m.SetFloat("_Sky", 1.0f);
    m.SetColor("ColorCustom", {0.10f, 0.08f, 0.26f, 1});
    mesh->SetSharedMaterial(m);
    auto* background = go->AddComponent<Background>();
    background->colorList = {
        {0.10f, 0.08f, 0.26f, 1}, {0.19f, 0.05f, 0.22f, 1}, {0.03f, 0.14f, 0.22f, 1},
        {0.16f, 0.11f, 0.03f, 1}, {0.05f, 0.18f, 0.11f, 1},
    };
}

GameObject* BuildBlackHole(eng::Engine& e) {
    GameObject* hole = BuildBlackHoleLook(e, 4.0f, 7.0f, 0.6f, 48);
    GameObject* label = e.CreateGameObject("RoundText", hole->transform());
    label->transform()->SetLocalPosition({0, 2.5f, 0});
    label->transform()->SetLocalEulerAngles({90, 0, 0});  // faces the camera above
    auto* text = label->AddComponent<eng::WorldText>();
    text->text = "x1";
    text->size = 2.2f;
    text->color = {1.0f, 0.93f, 0.55f, 1};
    auto* blackHole = hole->AddComponent<BlackHole>();
    blackHole->round = text;
    return hole;
}

GameObject* BuildPlayerBall(eng::Engine& e) {
    GameObject* ball = e.CreateGameObject("PlayerBall");
    ball->SetTag("Player");
    ball->SetLayer(GameLayer("Player"));
    ball->AddComponent<eng::SphereCollider>()->radius = 0.7f;
    ball->AddComponent<eng::Rigidbody>();
    ball->AddComponent<PlayerInput>();

    GameObject* model = e.CreateGameObject("Model", ball->transform());
    auto* mesh = model->AddComponent<eng::MeshRenderer>(
        eng::MeshDesc{eng::MeshKind::Sphere, glm::vec3(1.4f)});
    mesh->SetSharedMaterial(LitLook({1, 1, 1, 1}, {0.9f, 0.9f, 1, 1}));
    auto* anim = model->AddComponent<eng::Animation>();
    eng::AnimationClip change;  // a squash and stretch as the ball is thrown outwards
    change.name = "change";
    change.localScale = {
        {0, glm::vec3(1.0f)}, {0.08f, {1.35f, 0.8f, 1.35f}}, {0.25f, glm::vec3(1.1f)}};
    eng::AnimationClip down;  // settles back as it falls in
    down.name = "down";
    down.localScale = {{0, glm::vec3(1.1f)}, {0.3f, glm::vec3(1.0f)}};
    anim->AddClip(change);
    anim->AddClip(down);
    auto* animControl = model->AddComponent<PlayerBallAnimControl>();
    animControl->ballAnimator = anim;

    // The skin brings the material of the model and the trail behind the ball.
    auto* skin = ball->AddComponent<BallSkin>();
    skin->meshRenderer = mesh;
    skin->trailParent = ball->transform();
    auto* player = ball->AddComponent<PlayerBall>();
    player->ballAnimControl = animControl;
    player->ballSkin = skin;
    return ball;
}

void BuildArena(eng::Engine& e, GameObject* hole, GameObject* ball) {
    GameObject* ropeObject = e.CreateGameObject("Rope");
    ropeObject->transform()->SetPosition({0, -0.2f, 0});
    ropeObject->transform()->SetEulerAngles({90, 0, 0});  // the cylinder's axis lies on the field
    auto* ropeMesh = ropeObject->AddComponent<eng::MeshRenderer>(
        eng::MeshDesc{eng::MeshKind::Cylinder, {0.25f, 2.0f, 0.25f}, 0.8f, 12});
    ropeMesh->SetSharedMaterial(LitLook({0.5f, 0.5f, 0.8f, 1}, {0.3f, 0.3f, 0.7f, 1}));
    auto* rope = ropeObject->AddComponent<Rope>();
    rope->target1 = hole->transform();
    rope->target2 = ball->transform();

    // The line along rotation 0 that the ball crosses at each completed turn, flat on the field.
    GameObject* line = e.CreateGameObject("RoundLine");
    line->transform()->SetPosition({0, -0.5f, 32.0f});
    line->transform()->SetEulerAngles({90, 0, 0});
    // A soft warm beam that fades out at both ends, glowing over the field.
    auto* sprite = line->AddComponent<eng::SpriteRenderer>();
    sprite->SetPicture("Texture/Field/RoundLine");
    sprite->SetSharedMaterial(eng::Material("RoundLine", eng::BlendMode::Additive));
    sprite->size = {2.2f, 60.0f};
    sprite->color = {1.0f, 0.8f, 0.4f, 0};
    line->AddComponent<RoundLine>();
}

eng::Camera* BuildCamera(eng::Engine& e, GameObject* hole, GameObject* ball) {
    GameObject* rig = e.CreateGameObject("CameraRig");
    GameObject* cam = e.CreateGameObject("Main Camera", rig->transform());
    GameObject* lens = e.CreateGameObject("Lens", cam->transform());
    lens->SetTag("MainCamera");                          // on the object that holds the camera
    lens->transform()->SetLocalEulerAngles({90, 0, 0});  // straight down, screen up along +z
    auto* camera = lens->AddComponent<eng::Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 1000.0f;
    auto* control = rig->AddComponent<CameraControl>();
    control->playerBall = ball->transform();
    control->blackHole = hole->transform();
    control->cameraTransform = cam->transform();
    // Added after the control, so it aims from this frame's position.
    auto* framing = rig->AddComponent<CameraFraming>();
    framing->lens = camera;
    framing->rig = rig->transform();
    framing->playerBall = ball->transform();
    framing->blackHole = hole->transform();
    return camera;
}

// The picture of a death: a drawn stand-in of the ball (no collider) and what it marks.
void BuildDeathMoment(eng::Engine& e, GameObject* managers, GameObject* hole, GameObject* ball,
                      eng::Camera* camera, eng::Transform* barriers) {
    GameObject* standIn = e.CreateGameObject("FallingBall");
    auto* standInMesh = standIn->AddComponent<eng::MeshRenderer>(
        eng::MeshDesc{eng::MeshKind::Sphere, glm::vec3(1.4f)});
    auto* moment = managers->AddComponent<DeathMoment>();
    moment->hole = hole->transform();
    moment->holeCore = hole->GetComponent<eng::MeshRenderer>();
    for (eng::Transform* child : hole->transform()->children())
        if (child->gameObject()->name() == "Horizon")
            moment->holeRing = child->gameObject()->GetComponent<eng::MeshRenderer>();
    moment->ballMesh = ball->GetComponentInChildren<eng::MeshRenderer>();
    moment->standIn = standInMesh;
    moment->camera = camera;
    moment->barriers = barriers;
}

}  // namespace

void BuildGameScene(eng::Engine& e) {
    // These survive scene loads; the copies each later scene brings remove themselves, so a
    // run started straight in this scene has them too.
    e.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    CreateAdsManagerObject(e);
    AddTelemetryManagers(LoadTelemetrySettings());

    GameObject* managers = e.CreateGameObject("GameManagers");
    managers->AddComponent<GameEvents>();
    // Before anything of the run draws a random number: the run takes its own seed.
    managers->AddComponent<replay::ReplayRecorder>()->BeginRun();
    managers->AddComponent<GameObjectPoolMgr>();
    managers->AddComponent<EffectManager>();
    managers->AddComponent<PlayerManager>();
    managers->AddComponent<ShopManager>();
    managers->AddComponent<GuideManager>();
    managers->AddComponent<GameControl>();
    managers->AddComponent<HapticsFeedback>();
    managers->AddComponent<NewBestWatch>();

    GameObject* spawner = e.CreateGameObject("BallManager");
    auto* balls = spawner->AddComponent<BallManager>();
    balls->scoreBallContent = e.CreateGameObject("ScoreBalls", spawner->transform())->transform();
    balls->barrierContent = e.CreateGameObject("Barriers", spawner->transform())->transform();
    balls->propContent = e.CreateGameObject("Props", spawner->transform())->transform();
    balls->ballEmissionColor = {0.6f, 0.8f, 1.0f, 1};

    BuildBackground(e);
    GameObject* hole = BuildBlackHole(e);
    GameObject* ball = BuildPlayerBall(e);
    BuildArena(e, hole, ball);
    eng::Camera* camera = BuildCamera(e, hole, ball);
    BuildDeathMoment(e, managers, hole, ball, camera, balls->barrierContent);
    CreateScreenCanvas(e);
}

}  // namespace spinhole
