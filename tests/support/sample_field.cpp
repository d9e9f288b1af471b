/*
 * Builds a fixed scene in the engine it is given and hands back plain pointers to its main
 * objects. Positions and colours are constants or follow from a ball's index, so equal options
 * give the same layout. The balls lie on the plane y = 0, with the backdrop below, the floating
 * texts above and the camera looking down from y = 60. Nothing is removed first, so a second call
 * on the same engine adds a second set of objects.
 */
#include "tests/support/sample_field.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace eng::platform {
namespace {

// The MeshRenderer is attached here, which is why BuildSampleField can fetch it from the returned
// object without a null check. The glow goes into _EmissionColor, apart from the body colour, so
// balls with the same dark body can still differ.
GameObject* MakeBall(Engine& engine, const std::string& name, glm::vec3 position, float diameter,
                     Color color, Color glow) {
    GameObject* ball = engine.CreateGameObject(name);
    ball->transform()->SetPosition(position);
    auto* mesh = ball->AddComponent<MeshRenderer>(MeshDesc{MeshKind::Sphere, glm::vec3(diameter)});
    Material material("Ball");
    material.SetColor(color);
    material.SetColor("_EmissionColor", glow);
    mesh->SetSharedMaterial(material);
    return ball;
}

}  // namespace

// The camera, backdrop, hole and player are built whatever the options say. A ball count of zero
// or less leaves field.balls empty; otherwise field.balls[i] is the object named "ScoreBall" plus
// i.
SampleField BuildSampleField(Engine& engine, const SampleFieldOptions& options) {
    SampleField field;
    field.camera = engine.CreateGameObject("Main Camera");
    field.camera->SetTag("MainCamera");
    field.camera->transform()->SetPosition({0, 60, 0});
    field.camera->transform()->SetEulerAngles({90, 0, 0});
    auto* camera = field.camera->AddComponent<Camera>();
    camera->backgroundColor = {0.05f, 0.06f, 0.12f, 1};

    GameObject* background = engine.CreateGameObject("Background");
    // Below the plane of the balls, so that seen from above they stand in front of the disc.
    background->transform()->SetPosition({0, -2, 0});
    auto* disc =
        background->AddComponent<MeshRenderer>(MeshDesc{MeshKind::Disc, glm::vec3(100), 0.8f, 64});
    Material bg("Unlit");
    bg.SetColor("ColorCustom", {0.12f, 0.16f, 0.3f, 1});
    bg.SetTexture("Texture/Field/Backdrop");  // a sky, as the game's (white without assets)
    bg.SetFloat("_Sky", 1.0f);
    disc->SetSharedMaterial(bg);

    field.hole = engine.CreateGameObject("BlackHole");
    auto* hole = field.hole->AddComponent<MeshRenderer>(MeshDesc{MeshKind::Sphere, glm::vec3(6)});
    Material black("Unlit");
    black.SetColor(Color::Black());
    hole->SetSharedMaterial(black);
    // Parented to the hole, so moving field.hole takes the ring with it.
    GameObject* ring = engine.CreateGameObject("HoleRing", field.hole->transform());
    auto* ringMesh =
        ring->AddComponent<MeshRenderer>(MeshDesc{MeshKind::Ring, glm::vec3(9), 0.75f, 64});
    Material ringLook("Unlit", BlendMode::Additive);
    ringLook.SetColor({0.6f, 0.3f, 1.0f, 0.8f});
    ringMesh->SetSharedMaterial(ringLook);

    // Field balls in rings round the centre, in a few glow colours.
    const Color glows[] = {
        {0.1f, 0.8f, 1.0f, 1}, {1.0f, 0.8f, 0.1f, 1}, {0.2f, 1.0f, 0.4f, 1}, {1.0f, 0.3f, 0.8f, 1}};
    // The radius repeats after 5 balls and the glow after 4, so a ring mixes colours and a pairing
    // returns only after 20 balls. Ball 7 gets radius 9 + 2 * 4.5 = 18, the fourth glow and the
    // angle 7 * 2.39996, about 16.8 radians. The radii run from 9 to 27.
    for (int i = 0; i < options.balls; ++i) {
        const float ringRadius = 9.0f + static_cast<float>(i % 5) * 4.5f;
        const float angle = static_cast<float>(i) * 2.39996f;  // golden angle: even spread
        const glm::vec3 p{ringRadius * std::sin(angle), 0, ringRadius * std::cos(angle)};
        const Color g = glows[i % 4];
        field.balls.push_back(
            MakeBall(engine, "ScoreBall" + std::to_string(i), p, 1.4f, {0.15f, 0.15f, 0.2f, 1}, g));
    }

    field.playerColor = {1.0f, 0.25f, 0.2f, 1};
    field.player =
        MakeBall(engine, "PlayerBall", {0, 0, 15}, 3.0f, field.playerColor, {0.6f, 0.1f, 0.05f, 1});
    // The player ball shines with a wide halo, as the game's does.
    field.player->GetComponent<MeshRenderer>()->material().SetFloat("_Bloom", 1.0f);
    if (options.effects) {
        auto* trail = field.player->AddComponent<TrailRenderer>();
        trail->startWidth = 2.4f;
        trail->time = 10.0f;
        trail->startColor = {1.0f, 0.5f, 0.3f, 0.8f};
        trail->endColor = {1.0f, 0.2f, 0.1f, 0.0f};
        // A recorded arc behind the ball.
        for (int k = 12; k >= 1; --k) {
            // Counting k down records the far end first: the angle goes from -0.72 to -0.06
            // radians on a circle of radius 15, from about (-9.9, 0, 11.3) to (-0.9, 0, 15.0).
            // That stops just short of the player at (0, 0, 15), so a new player position needs a
            // new arc.
            const float a = -static_cast<float>(k) * 0.06f;
            trail->Record({15.0f * std::sin(a), 0, 15.0f * std::cos(a)}, 0.0f);
        }

        GameObject* burst = engine.CreateGameObject("Burst");
        burst->transform()->SetPosition({-14, 1, -8});
        ParticleSettings s;
        s.looping = true;
        s.rateOverTime = 120;
        s.startLifetime = {0.6f, 1.2f};
        s.startSpeed = {3, 7};
        s.startSize = {0.4f, 1.0f};
        s.startColor = {1.0f, 0.9f, 0.3f, 1};
        s.startColorMax = {1.0f, 0.4f, 0.1f, 1};
        // Alpha 0 at the end of life lets a particle fade out instead of vanishing at once.
        s.colorOverLifeEnd = {1, 1, 1, 0};
        auto* particles = burst->AddComponent<ParticleSystem>(s);
        Material additive("Particle", BlendMode::Additive);
        particles->SetSharedMaterial(additive);

        GameObject* score = engine.CreateGameObject("AddScoreItem");
        score->transform()->SetPosition({6, 6, 8});
        // The same tilt as the camera's, so the text lies flat and is read from above.
        score->transform()->SetEulerAngles({90, 0, 0});
        auto* text = score->AddComponent<WorldText>();
        text->text = "+30";
        text->size = 3.0f;
        text->color = {1.0f, 0.95f, 0.4f, 1};
        GameObject* combo = engine.CreateGameObject("ComboItem");
        combo->transform()->SetPosition({-6, 5, 20});
        combo->transform()->SetEulerAngles({90, 0, 0});
        auto* comboText = combo->AddComponent<WorldText>();
        comboText->text = "二连击";
        comboText->size = 3.0f;
        comboText->color = {0.5f, 1.0f, 1.0f, 1};
    }

    if (options.overlay) {
        Canvas* canvas = ui::MakeCanvas(engine, "UIGameView");
        GameObject& root = *canvas->gameObject();
        // The offsets point inwards from the anchored edge: negative y at the top here, positive y
        // at the bottom for the button.
        Text* score = ui::MakeText(root, "Score", "得分 1234", 90,
                                   ui::Fixed(ui::kTop, {0, -160}, {900, 140}));
        score->outline = TextOutline{{0.1f, 0.1f, 0.4f, 1}, {4, -4}};
        Button* button =
            ui::MakeButton(root, "BtnPause", ui::Fixed(ui::kBottom, {0, 200}, {420, 150}),
                           {0.2f, 0.7f, 1.0f, 0.9f});
        ui::AddLabel(*button->gameObject(), "继续 x3", 64, Color::White());
        auto* face = button->gameObject()->GetComponent<Image>();
        // Less than half the button's height of 150, so the sides keep a straight stretch between
        // the corners.
        face->cornerRadius = 48.0f;  // rounded and shaded, as the game's buttons
        face->shade = 1.0f;
        face->dropShadow = true;
    }
    return field;
}

}  // namespace eng::platform
