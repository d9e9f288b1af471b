/*
 * Tests the rendering components through their state, without looking at a drawn picture:
 * materials, fades, particles, trails and camera projection. Each test builds its own engine,
 * attaches components to game objects, moves time on by calling Frame with a fixed step and then
 * reads the components back. Nothing advances between those calls, so expected moments can be
 * worked out in whole frames. Checks made with no Frame in between show what must take effect at
 * once, such as switching an object off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_fades.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_text.h"
#include "engine/tween/tweens.h"

namespace {

constexpr float kDt = 1.0f / 120;

// Adding 0.5 rounds to the nearest whole frame. 0.25 s gives 30 frames even if the division comes
// out slightly below 30, where a plain cast would run 29.
void RunFor(eng::Engine& engine, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine.Frame(kDt);
}

TEST(MeshRendererMaterial, OwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
    eng::Engine engine;
    eng::Material glow("Glow");
    glow.SetColor("_EmissionColor", eng::Color{0, 0, 1, 1});
    engine.assets().RegisterMaterial("BallMaterial/Glow", glow);

    auto* a = engine.CreateGameObject("a")->AddComponent<eng::MeshRenderer>();
    auto* b = engine.CreateGameObject("b")->AddComponent<eng::MeshRenderer>();
    a->SetSharedMaterial("BallMaterial/Glow");
    b->SetSharedMaterial("BallMaterial/Glow");
    // Compares addresses: both renderers must point to one material object, not to equal copies.
    // Reading sharedMaterial must not create a copy either, as the next check shows.
    EXPECT_EQ(&a->sharedMaterial(), &b->sharedMaterial());
    EXPECT_FALSE(a->hasMaterialInstance());

    const eng::Color red{1, 0, 0, 1};
    // The first call to material() makes the renderer's own copy, and the red goes into that. From
    // then on renderMaterial() gives the copy for a, while b still gets the shared blue one.
    a->material().SetColor("_EmissionColor", red);
    EXPECT_EQ(&a->material(), &a->material()) << "one copy, made on first access";
    EXPECT_EQ(a->renderMaterial().GetColor("_EmissionColor"), red);
    EXPECT_EQ(b->renderMaterial().GetColor("_EmissionColor"), (eng::Color{0, 0, 1, 1}));
    EXPECT_EQ(a->sharedMaterial().GetColor("_EmissionColor"), (eng::Color{0, 0, 1, 1}));
    EXPECT_EQ(a->material().name(), "Glow");

    // A new shared material replaces the copy.
    eng::Material plain("Unlit");
    plain.SetFloat("flash", 2.0f);
    // Drops the copy with its red. The material() call two lines down then makes a new copy, this
    // time of the plain material.
    a->SetSharedMaterial(plain);
    EXPECT_FALSE(a->hasMaterialInstance());
    EXPECT_FLOAT_EQ(a->material().GetFloat("flash"), 2.0f);

    eng::TestLogSink log;
    // An unknown path does not leave the old material in place: the renderer ends up with a
    // nameless one and a warning is logged.
    b->SetSharedMaterial("BallMaterial/Missing");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "material not found: BallMaterial/Missing"));
    EXPECT_EQ(b->renderMaterial().name(), "");
}

TEST(RenderFades, FadesAndAnimationTracksReachTheirRenderers) {
    eng::Engine engine;
    auto* sprite = engine.CreateGameObject("line")->AddComponent<eng::SpriteRenderer>();
    auto* text = engine.CreateGameObject("score")->AddComponent<eng::WorldText>();
    auto* shield = engine.CreateGameObject("shield")->AddComponent<eng::MeshRenderer>();
    auto* other = engine.CreateGameObject("other")->AddComponent<eng::MeshRenderer>();
    eng::Material glow("Glow");
    glow.SetColor("ColorCustom", eng::Color::Black());
    engine.assets().RegisterMaterial("Mat/Glow", glow);
    shield->SetSharedMaterial("Mat/Glow");
    other->SetSharedMaterial("Mat/Glow");

    // All four fades last 0.2 s, or 24 frames, and the run below takes 30, so the exact end values
    // must have been reached and kept.
    eng::SpriteFade(sprite, 0.0f, 0.2f);
    eng::TextFade(text, 0.25f, 0.2f);
    eng::MaterialFloatFade(shield, "flash", 5.0f, 0.2f);
    eng::MaterialColorFade(shield, "ColorCustom", eng::Color{1, 0, 0, 1}, 0.2f);
    RunFor(engine, 0.25f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    // The fade may change alpha only; the colour itself stays as it was.
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.25f);
    EXPECT_FLOAT_EQ(shield->material().GetFloat("flash"), 5.0f);
    EXPECT_EQ(shield->material().GetColor("ColorCustom"), (eng::Color{1, 0, 0, 1}));
    // Both renderers were given the same material, so this shows that the fades wrote to the
    // shield's own copy.
    EXPECT_FALSE(other->hasMaterialInstance());

    // A clip's alpha track drives the world text on its object.
    auto* anim = text->gameObject()->AddComponent<eng::Animation>();
    eng::AnimationClip clip;
    clip.name = "AddScore";
    // Alpha falls from 1 to 0 in 0.5 s, so it is 0.5 after 0.25 s. One frame changes it by 1/60,
    // about 0.017, which the tolerance of 0.02 allows for.
    clip.alpha = {{0.0f, 1.0f}, {0.5f, 0.0f}};
    anim->AddClip(clip);
    anim->Play();
    RunFor(engine, 0.25f);
    EXPECT_NEAR(text->color.a, 0.5f, 0.02f);
}

TEST(RenderWorld, RegistriesFollowComponentLife) {
    eng::Engine engine;
    auto* object = engine.CreateGameObject("ball");
    object->AddComponent<eng::MeshRenderer>();
    object->AddComponent<eng::TrailRenderer>();
    object->AddComponent<eng::ParticleSystem>();
    object->AddComponent<eng::Camera>();
    // Held by reference, so the later checks see the registries as they change.
    const eng::RenderWorld& world = engine.render();
    EXPECT_EQ(world.meshRenderers().size(), 1u);
    EXPECT_EQ(world.trails().size(), 1u);
    EXPECT_EQ(world.particleSystems().size(), 1u);
    EXPECT_EQ(world.cameras().size(), 1u);
    // An inactive object's renderer stays registered and only reports that it is not drawn;
    // leaving the registry takes destruction.
    object->SetActive(false);
    EXPECT_FALSE((*world.meshRenderers().begin())->isDrawn());
    engine.Destroy(object);
    // The registries are checked after a full frame, so the test does not ask for them to be empty
    // as soon as Destroy returns.
    engine.Frame(kDt);
    EXPECT_TRUE(world.meshRenderers().empty());
    EXPECT_TRUE(world.trails().empty());
    EXPECT_TRUE(world.particleSystems().empty());
    EXPECT_TRUE(world.cameras().empty());
}

// Particle systems: when do they report their stop?
struct StopCase {
    // Also becomes the name of the test case, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool looping;
    float stopAt;  // < 0: never stopped by hand
    // Handed to Stop(): true drops the living particles at once, false lets them live out their
    // time.
    bool clear;
    float expectFrom, expectTo;  // window of the one onStopped call; from < 0: never
};

class ParticleStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ParticleStop, ReportsOnceWhenEmissionHasEndedAndTheLastParticleDied) {
    const StopCase& c = GetParam();
    eng::Engine engine;
    eng::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = c.looping;
    s.rateOverTime = 20.0f;
    s.startLifetime = 0.5f;
    auto* ps = engine.CreateGameObject("fx")->AddComponent<eng::ParticleSystem>(s);
    std::vector<float> calls;
    // Records the moment of each report, so the test can check both how often it came and when.
    ps->onStopped = [&] { calls.push_back(eng::Time::time()); };
    EXPECT_TRUE(ps->isPlaying()) << "plays when switched on";

    // 360 frames are 3 s, about twice the latest expected stop, which leaves time for a wrong
    // second report to show up.
    for (int frame = 0; frame < 360; ++frame) {
        engine.Frame(kDt);
        // Time is a sum of float steps and may miss stopAt slightly. A window of half a frame on
        // either side picks one frame, here the 30th for 0.25 s.
        if (c.stopAt >= 0 && std::abs(eng::Time::time() - c.stopAt) < kDt / 2) ps->Stop(c.clear);
    }
    if (c.expectFrom < 0) {
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_GT(ps->particleCount(), 0);
        return;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0], c.expectFrom);
    EXPECT_LE(calls[0], c.expectTo);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleStop,
    ::testing::Values(StopCase{"AfterDurationAndLifetime", false, -1, false, 1.45f, 1.52f},
                      StopCase{"StoppedEarlyParticlesLiveOut", false, 0.25f, false, 0.7f, 0.76f},
                      StopCase{"StoppedAndClearedNextStep", true, 0.25f, true, 0.25f, 0.27f},
                      StopCase{"LoopingNeverStopsByItself", true, -1, false, -1, -1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ParticleSystem, SwitchedOffStopsSilentlyAndPlaysAgainWhenSwitchedOn) {
    eng::Engine engine;
    auto* object = engine.CreateGameObject("fx");
    auto* ps = object->AddComponent<eng::ParticleSystem>();
    int calls = 0;
    ps->onStopped = [&] { ++calls; };
    RunFor(engine, 0.5f);
    object->SetActive(false);
    // Checked without a frame in between: switching off must stop the system and remove its
    // particles at once.
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    // Gives a delayed report the time to arrive before the count is checked.
    RunFor(engine, 0.5f);
    EXPECT_EQ(calls, 0) << "the owner switched it off; no stop report";
    object->SetActive(true);
    EXPECT_TRUE(ps->isEmitting());
}

TEST(ParticleSystem, CappedBufferReusedAndRunsReproducible) {
    // Each call uses a new engine with the same default options, so both runs must draw the same
    // random numbers in the same order.
    auto simulate = [](std::vector<glm::vec3>& positions) {
        eng::Engine engine(eng::EngineOptions{});
        eng::ParticleSettings s;
        s.maxParticles = 50;
        s.rateOverTime = 200.0f;
        // The burst asks for 500 particles at time 0, ten times the limit, so the buffer is full
        // after the first frame.
        s.bursts = {{0.0f, 500}};
        s.startSpeed = {1.0f, 4.0f};
        s.shape = eng::ParticleShape::Cone;
        s.gravityModifier = 1.0f;
        auto* ps = engine.CreateGameObject("fx")->AddComponent<eng::ParticleSystem>(s);
        engine.Frame(kDt);
        EXPECT_EQ(ps->particleCount(), 50);
        // A reallocation would move the data, so an unchanged address half a second later shows
        // that the buffer was reused.
        const eng::Particle* buffer = ps->particles().data();
        RunFor(engine, 0.5f);
        EXPECT_EQ(ps->particles().data(), buffer) << "no reallocation while playing";
        EXPECT_LE(ps->particleCount(), 50);
        // Positions are copied out because the engine and its particles are gone when the lambda
        // returns.
        for (const eng::Particle& p : ps->particles()) positions.push_back(p.position);
    };
    std::vector<glm::vec3> first, second;
    simulate(first);
    simulate(second);
    EXPECT_EQ(first, second);
}

TEST(TrailRenderer, KeepsPointsForItsTimeAndSkipsStandingStill) {
    eng::Engine engine;
    auto* object = engine.CreateGameObject("ball");
    auto* trail = object->AddComponent<eng::TrailRenderer>();
    // Twelve frames are 0.1 s and still within this time; thirteen are about 0.108 s and are not.
    // The points of frames 47 to 59 therefore remain.
    trail->time = 0.105f;
    trail->minVertexDistance = 0.5f;
    for (int frame = 0; frame < 60; ++frame) {
        // Each step of one unit exceeds the minimum distance of 0.5, so every frame adds a point.
        object->transform()->SetPosition({static_cast<float>(frame), 0, 0});
        engine.Frame(kDt);
    }
    // Just over 0.1 s at 120 frames a second: the last 13 positions (ages 0..12 frames) remain.
    auto points = trail->points();
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points.back().position, glm::vec3(59, 0, 0));
    EXPECT_EQ(points.front().position, glm::vec3(47, 0, 0));
    for (const eng::TrailPoint& p : points)
        EXPECT_LE(eng::Time::time() - p.time, trail->time + 1e-4f);

    RunFor(engine, 0.2f);  // standing still: the streak shrinks to where the ball is
    ASSERT_LE(trail->points().size(), 1u);
    for (const eng::TrailPoint& p : trail->points()) EXPECT_EQ(p.position, glm::vec3(59, 0, 0));
    trail->Clear();
    EXPECT_TRUE(trail->points().empty());

    // Calls Record directly with one fixed time, so only the limit on the number of points can
    // remove any. Ten too many push out x = 0 to 9, and the oldest one left is x = 10.
    for (int i = 0; i < eng::TrailRenderer::kMaxPoints + 10; ++i)
        trail->Record({static_cast<float>(i), 0, 0}, 0.0f);
    EXPECT_EQ(trail->points().size(), static_cast<size_t>(eng::TrailRenderer::kMaxPoints));
    EXPECT_EQ(trail->points().front().position.x, 10.0f) << "the oldest points made room";
}

// Sets up a tagged main camera 20 units above the field, which lies at y = 0, looking down at the
// point (5, 0, -3).
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        auto* object = engine_.CreateGameObject("Main Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition({5, 20, -3});
        object->transform()->SetEulerAngles({90, 0, 0});  // straight down on the field
        camera_ = object->AddComponent<eng::Camera>();
    }
    eng::Engine engine_;  // 1080 x 1920 screen
    eng::Camera* camera_ = nullptr;
};

TEST_F(CameraTest, LookingStraightDownProjectsTheFieldAroundTheScreenCentre) {
    for (auto projection :
         {eng::CameraProjection::Perspective, eng::CameraProjection::Orthographic}) {
        SCOPED_TRACE(static_cast<int>(projection));
        camera_->projection = projection;
        // The point right below the camera lands in the middle of the screen, and its z is the
        // distance from the camera, 20.
        const glm::vec3 centre = camera_->WorldToScreenPoint({5, 0, -3});
        EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
        EXPECT_NEAR(centre.z, 20.0f, 1e-4f);
        const glm::vec3 east = camera_->WorldToScreenPoint({6, 0, -3});
        const glm::vec3 north = camera_->WorldToScreenPoint({5, 0, -2});
        EXPECT_GT(east.x, 540.0f);
        EXPECT_NEAR(east.y, 960.0f, 1e-3f);
        EXPECT_GT(north.y, 960.0f) << "world +z is up the screen";
        EXPECT_NEAR(north.x, 540.0f, 1e-3f);
        // The view height at the field's distance is exactly the screen height.
        const float halfHeight = projection == eng::CameraProjection::Orthographic
                                     ? camera_->orthographicSize
                                     : 20.0f * std::tan(glm::radians(camera_->fieldOfView / 2));
        // In orthographic view the half height is the camera's size; in perspective it is the
        // distance times the tangent of half the view angle. A point that far up from the centre
        // must land on the top edge, pixel 1920.
        EXPECT_NEAR(camera_->WorldToScreenPoint({5, 0, -3 + halfHeight}).y, 1920.0f, 0.01f);
        // And back.
        const glm::vec3 back = camera_->ScreenToWorldPoint({100, 1500, 20});
        const glm::vec3 again = camera_->WorldToScreenPoint(back);
        EXPECT_NEAR(back.y, 0.0f, 1e-3f);
        EXPECT_NEAR(again.x, 100.0f, 0.01f);
        EXPECT_NEAR(again.y, 1500.0f, 0.01f);
        const eng::CameraRay ray = camera_->ScreenPointToRay({540, 960});
        EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
        // Dividing the origin's height by the downward speed gives the distance at which the ray
        // meets y = 0.
        const glm::vec3 hit = ray.GetPoint(ray.origin.y / -ray.direction.y);
        EXPECT_NEAR(hit.x, 5.0f, 1e-3f);
        EXPECT_NEAR(hit.z, -3.0f, 1e-3f);
    }
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirstEnabledOne) {
    auto* other = engine_.CreateGameObject("Other")->AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::main(), camera_);
    // The tag alone is not enough: once disabled, the tagged camera gives way to the untagged one.
    camera_->SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), other);
    // Switching off the object counts like disabling the camera itself, and with none left main()
    // returns null.
    other->gameObject()->SetActive(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace
